# The wire format is shared with the server: standard library only.
add_library(wire STATIC ${CMAKE_CURRENT_LIST_DIR}/number.cpp ${CMAKE_CURRENT_LIST_DIR}/wire.cpp ${CMAKE_CURRENT_LIST_DIR}/fields.cpp)
target_include_directories(wire PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(client_core PUBLIC wire)
target_sources(client_core PRIVATE link.cpp requests.cpp dispatch.cpp menu_replies.cpp)
target_sources(client_ui PRIVATE socket.cpp debug_window.cpp)
