qx_bench(client_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/client_startup.cpp DEPS qx_client_main qx_engine_runtime)
if(TARGET client_startup)
  # The sign-in frame with the build's pictures.
  target_compile_definitions(client_startup PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(client_startup art)
  endif()
endif()
