qx_bench(510k_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/510k_table.cpp DEPS qx_510k_model)
