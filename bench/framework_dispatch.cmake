qx_bench(framework_dispatch SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_dispatch.cpp DEPS qx_framework_scene)
