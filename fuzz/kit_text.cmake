qx_fuzz(kit_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_text.cpp DEPS qx_kit)
