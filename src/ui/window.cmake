target_sources(client_ui PRIVATE windows_view.cpp game_window_view.cpp picture_button.cpp
  frm_orvane.cpp chat_log.cpp)
