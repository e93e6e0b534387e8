qx_fuzz(web_reply SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/web_reply.cpp DEPS qx_framework_web)
