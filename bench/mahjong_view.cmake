qx_client_bench(mahjong_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_view.cpp
                DEPS qx_game_tables qx_mahjong_view qx_standin_mahjong qx_client_main qx_engine_runtime)
