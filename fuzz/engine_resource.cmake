qx_fuzz(engine_resource SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_resource.cpp DEPS qx_engine_services)
