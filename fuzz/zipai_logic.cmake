qx_fuzz(zipai_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zipai_logic.cpp DEPS qx_zipai_logic)
