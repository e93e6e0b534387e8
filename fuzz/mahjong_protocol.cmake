qx_fuzz(mahjong_protocol SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_protocol.cpp DEPS qx_mahjong_protocol)
