qx_fuzz(framework_talk SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/framework_talk.cpp DEPS qx_framework_records)
