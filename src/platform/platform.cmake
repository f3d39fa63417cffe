target_sources(client_core PRIVATE events.cpp paths.cpp)
target_sources(client_ui PRIVATE msgbox.cpp keyboard.cpp)
