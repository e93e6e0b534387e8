qx_fuzz(niuniu_table SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/niuniu_table.cpp DEPS qx_niuniu)
