qx_fuzz(framework_private SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/framework_private.cpp DEPS qx_framework_records)
