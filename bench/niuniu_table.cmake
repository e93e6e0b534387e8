qx_client_bench(niuniu_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/niuniu_table.cpp
                DEPS qx_game_tables qx_niuniu_view qx_niuniu qx_standin_niuniu qx_client_main qx_engine_runtime)
