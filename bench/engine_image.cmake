qx_bench(engine_image SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_image.cpp DEPS qx_engine_image)
