# bench_frame: composing one full frame (and its text alone); bench_map_transfer: handling "mapdata".
add_executable(bench_frame ${CMAKE_CURRENT_LIST_DIR}/bench_frame.cpp)
target_link_libraries(bench_frame PRIVATE client_core client_art benchmark::benchmark)
set_target_properties(bench_frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

add_executable(bench_map_transfer ${CMAKE_CURRENT_LIST_DIR}/bench_map_transfer.cpp)
target_link_libraries(bench_map_transfer PRIVATE client_core benchmark::benchmark)
set_target_properties(bench_map_transfer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
