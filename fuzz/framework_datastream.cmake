qx_fuzz(framework_datastream SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/framework_datastream.cpp DEPS qx_framework_records)
