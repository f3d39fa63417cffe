target_sources(client_core PRIVATE transfer.cpp)
