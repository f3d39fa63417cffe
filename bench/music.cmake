# bench_music: how long PlayMusic holds up the caller.
add_executable(bench_music ${CMAKE_CURRENT_LIST_DIR}/bench_music.cpp)
target_link_libraries(bench_music PRIVATE client_ui midigen_lib benchmark::benchmark)
set_target_properties(bench_music PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
