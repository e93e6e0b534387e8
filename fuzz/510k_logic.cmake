qx_fuzz(510k_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/510k_logic.cpp DEPS qx_510k_logic)
