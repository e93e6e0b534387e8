qx_fuzz(510k_table SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/510k_table.cpp DEPS qx_510k_model)
