qx_fuzz(gandengyan_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/gandengyan_logic.cpp DEPS qx_gandengyan_logic)
