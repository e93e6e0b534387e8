qx_fuzz(paodekuai_table SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/paodekuai_table.cpp DEPS qx_paodekuai)
