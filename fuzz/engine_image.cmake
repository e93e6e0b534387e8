qx_fuzz(engine_image SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_image.cpp DEPS qx_engine_image)
