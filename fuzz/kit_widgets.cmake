qx_fuzz(kit_widgets SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_widgets.cpp DEPS qx_kit)
