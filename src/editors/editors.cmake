target_sources(client_core PRIVATE messages.cpp)
target_sources(client_ui PRIVATE editor_view.cpp)
