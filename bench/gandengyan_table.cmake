qx_client_bench(gandengyan_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gandengyan_table.cpp
                DEPS qx_game_tables qx_gandengyan_view qx_standin_gandengyan qx_client_main qx_engine_runtime)
