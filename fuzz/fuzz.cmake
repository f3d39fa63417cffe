# The libFuzzer targets (clang only), included by fuzz/CMakeLists.txt.
add_executable(receive_fuzz ${CMAKE_CURRENT_LIST_DIR}/receive_fuzz.cpp)
target_link_libraries(receive_fuzz PRIVATE client_core)
target_link_options(receive_fuzz PRIVATE -fsanitize=fuzzer)
set_target_properties(receive_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
