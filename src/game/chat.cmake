target_sources(client_core PRIVATE
  chat_messages.cpp chat_input.cpp chat_commands.cpp
  panels.cpp inventory_rules.cpp spell_rules.cpp trade_rules.cpp
)
