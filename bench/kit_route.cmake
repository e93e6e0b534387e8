qx_bench(kit_route SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/kit_route.cpp DEPS qx_kit)
