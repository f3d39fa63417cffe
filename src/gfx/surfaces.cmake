target_sources(client_ui PRIVATE surfaces.cpp)
