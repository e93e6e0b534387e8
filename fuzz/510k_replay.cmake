qx_fuzz(510k_replay SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/510k_replay.cpp DEPS qx_510k_model)
