qx_fuzz(mahjong_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_logic.cpp DEPS qx_mahjong_logic)
