qx_bench(kit_packet SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kit_packet.cpp DEPS qx_kit)
