qx_bench(zipai_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zipai_logic.cpp DEPS qx_zipai_logic)
