qx_bench(framework_web SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_web.cpp DEPS qx_framework_web qx_framework_log)
