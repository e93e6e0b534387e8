qx_bench(engine_services SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_services.cpp DEPS qx_engine_services)
