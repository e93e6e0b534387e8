qx_bench(poker_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/poker_logic.cpp DEPS qx_poker_logic)
