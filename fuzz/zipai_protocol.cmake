qx_fuzz(zipai_protocol SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/zipai_protocol.cpp DEPS qx_zipai_model)
