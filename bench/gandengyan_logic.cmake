qx_bench(gandengyan_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gandengyan_logic.cpp DEPS qx_gandengyan_logic)
