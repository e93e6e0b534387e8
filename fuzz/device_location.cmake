qx_fuzz(device_location SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/device_location.cpp DEPS qx_device)
