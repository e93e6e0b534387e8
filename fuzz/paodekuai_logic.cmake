qx_fuzz(paodekuai_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/paodekuai_logic.cpp DEPS qx_paodekuai_logic)
