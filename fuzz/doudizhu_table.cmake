qx_fuzz(doudizhu_table SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/doudizhu_table.cpp DEPS qx_doudizhu)
