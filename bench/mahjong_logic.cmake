qx_bench(mahjong_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_logic.cpp DEPS qx_mahjong_logic)
