qx_bench(niuniu_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/niuniu_table.cpp
         DEPS qx_game_tables qx_niuniu_view qx_niuniu qx_standin_niuniu qx_client_main qx_engine_runtime)
if(TARGET niuniu_table)
  target_compile_definitions(niuniu_table PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(niuniu_table art)
  endif()
endif()
