target_sources(client_ui PRIVATE
  panels.cpp game_dialog.cpp dialog_art.cpp
  frm_drop.cpp frm_trade.cpp frm_fix_item.cpp frm_training.cpp
)
