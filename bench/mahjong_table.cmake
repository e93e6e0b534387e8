qx_bench(mahjong_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_table.cpp DEPS qx_mahjong_model)
