qx_fuzz(standin_mahjong SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/standin_mahjong.cpp DEPS qx_standin_mahjong)
