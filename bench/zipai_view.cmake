qx_client_bench(zipai_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zipai_view.cpp
                DEPS qx_game_tables qx_zipai_view qx_standin_zipai qx_client_main qx_engine_runtime)
