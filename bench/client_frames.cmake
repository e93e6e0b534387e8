qx_bench(client_frames SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_frames.cpp DEPS qx_client_main qx_engine_runtime)
