qx_bench(engine_frame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_frame.cpp DEPS qx_engine_runtime)
