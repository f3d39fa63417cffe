target_sources(client_ui PRIVATE music_view.cpp)
