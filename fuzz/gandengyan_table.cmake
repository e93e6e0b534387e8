qx_fuzz(gandengyan_table SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gandengyan_table.cpp DEPS qx_gandengyan_table)
