qx_fuzz(mahjong_replay SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_replay.cpp DEPS qx_mahjong_model)
