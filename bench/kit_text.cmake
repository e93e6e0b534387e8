qx_bench(kit_text SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kit_text.cpp DEPS qx_kit)
