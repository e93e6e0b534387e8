qx_fuzz(engine_settings SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/engine_settings.cpp DEPS qx_engine_services)
