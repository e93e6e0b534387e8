qx_bench(hall_records SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hall_records.cpp DEPS qx_client_main qx_engine_runtime)
