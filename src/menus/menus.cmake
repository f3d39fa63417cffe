target_sources(client_ui PRIVATE startup.cpp menu_windows.cpp menu_art.cpp menu_view.cpp)
