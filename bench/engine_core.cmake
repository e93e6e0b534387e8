qx_bench(engine_core SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_core.cpp DEPS qx_engine_core)
