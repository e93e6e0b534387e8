qx_fuzz(zipai_replay SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zipai_replay.cpp DEPS qx_zipai_model)
