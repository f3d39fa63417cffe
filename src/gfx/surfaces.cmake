# Drawing: the blits, sheets, font and frame composition are core; the window side is ui.
target_sources(client_core PRIVATE blit.cpp picture_sheets.cpp game_font.cpp renderer.cpp surface_set.cpp)
target_sources(client_ui PRIVATE surfaces.cpp game_view_frame.cpp)
