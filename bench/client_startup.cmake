# The sign-in frame with the build's pictures.
qx_client_bench(client_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_startup.cpp DEPS qx_client_main qx_engine_runtime)
