target_sources(client_core PRIVATE players.cpp state.cpp clock.cpp view.cpp)
