qx_client_bench(510k_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/510k_view.cpp
                DEPS qx_game_tables qx_510k_view qx_standin_510k qx_client_main qx_engine_runtime)
