qx_fuzz(doudizhu_replay SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/doudizhu_replay.cpp DEPS qx_doudizhu)
