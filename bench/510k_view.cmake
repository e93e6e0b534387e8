qx_bench(510k_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/510k_view.cpp
         DEPS qx_game_tables qx_510k_view qx_standin_510k qx_client_main qx_engine_runtime)
if(TARGET 510k_view)
  target_compile_definitions(510k_view PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(510k_view art)
  endif()
endif()
