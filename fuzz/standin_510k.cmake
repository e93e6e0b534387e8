qx_fuzz(standin_510k SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/standin_510k.cpp DEPS qx_standin_510k)
