qx_fuzz(standin_records SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/standin_records.cpp DEPS qx_standin)
