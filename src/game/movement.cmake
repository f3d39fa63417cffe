target_sources(client_core PRIVATE world_messages.cpp movement.cpp)
