qx_fuzz(kit_login SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_login.cpp DEPS qx_kit)
