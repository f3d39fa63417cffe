target_sources(client_ui PRIVATE loop.cpp)
