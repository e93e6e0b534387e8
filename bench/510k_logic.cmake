qx_bench(510k_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/510k_logic.cpp DEPS qx_510k_logic)
