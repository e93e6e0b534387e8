qx_fuzz(standin_zipai SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/standin_zipai.cpp DEPS qx_standin_zipai)
