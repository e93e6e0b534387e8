qx_fuzz(engine_scene SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_scene.cpp DEPS qx_engine_scene)
