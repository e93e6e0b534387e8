qx_bench(zipai_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/zipai_view.cpp
         DEPS qx_game_tables qx_zipai_view qx_standin_zipai qx_client_main qx_engine_runtime)
if(TARGET zipai_view)
  target_compile_definitions(zipai_view PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(zipai_view art)
  endif()
endif()
