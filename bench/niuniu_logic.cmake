qx_bench(niuniu_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/niuniu_logic.cpp DEPS qx_niuniu_logic)
