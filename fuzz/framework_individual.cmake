qx_fuzz(framework_individual SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/framework_individual.cpp DEPS qx_framework_records)
