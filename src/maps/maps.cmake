# The map file layout is its own library (standard library only), so a server can share it.
add_library(map_format STATIC ${CMAKE_CURRENT_LIST_DIR}/map_file.cpp)
target_include_directories(map_format PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(client_core PUBLIC map_format)
target_sources(client_core PRIVATE transfer.cpp map_cache.cpp)
