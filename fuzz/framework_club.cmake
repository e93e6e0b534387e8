qx_fuzz(framework_club SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/framework_club.cpp DEPS qx_framework_club)
