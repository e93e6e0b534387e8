qx_bench(zipai_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zipai_table.cpp DEPS qx_zipai_model)
