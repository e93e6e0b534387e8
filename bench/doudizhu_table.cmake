qx_bench(doudizhu_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/doudizhu_table.cpp
         DEPS qx_game_tables qx_doudizhu_view qx_standin_poker qx_client_main qx_engine_runtime)
if(TARGET doudizhu_table)
  target_compile_definitions(doudizhu_table PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(doudizhu_table art)
  endif()
endif()
