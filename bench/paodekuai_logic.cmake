qx_bench(paodekuai_logic SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/paodekuai_logic.cpp DEPS qx_paodekuai_logic)
