# Background music (FluidSynth), compiled into client_ui.
target_sources(client_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/music.cpp)
