qx_client_bench(doudizhu_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/doudizhu_table.cpp
                DEPS qx_game_tables qx_doudizhu_view qx_standin_poker qx_client_main qx_engine_runtime)
