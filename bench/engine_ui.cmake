qx_bench(engine_ui SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/engine_ui.cpp DEPS qx_engine_ui)
