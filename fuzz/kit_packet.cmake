qx_fuzz(kit_packet SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/kit_packet.cpp DEPS qx_kit)
