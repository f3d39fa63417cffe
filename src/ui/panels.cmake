target_sources(client_ui PRIVATE panels.cpp)
