qx_bench(framework_records SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_records.cpp DEPS qx_framework_records)
