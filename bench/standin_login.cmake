qx_bench(standin_login SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/standin_login.cpp DEPS qx_standin qx_kit)
