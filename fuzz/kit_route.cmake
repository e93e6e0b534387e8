qx_fuzz(kit_route SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_route.cpp DEPS qx_kit)
