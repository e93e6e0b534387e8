find_package(tinyxml2 CONFIG REQUIRED)
qx_bench(engine_scene SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_scene.cpp DEPS qx_engine_scene tinyxml2::tinyxml2)
