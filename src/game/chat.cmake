target_sources(client_core PRIVATE chat_messages.cpp panels.cpp chat_input.cpp)
