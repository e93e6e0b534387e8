qx_fuzz(niuniu_logic SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/niuniu_logic.cpp DEPS qx_niuniu_logic)
