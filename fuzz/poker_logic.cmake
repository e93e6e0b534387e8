qx_fuzz(poker_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/poker_logic.cpp DEPS qx_poker_logic)
