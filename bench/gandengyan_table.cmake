qx_bench(gandengyan_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gandengyan_table.cpp
         DEPS qx_game_tables qx_gandengyan_view qx_standin_gandengyan qx_client_main qx_engine_runtime)
if(TARGET gandengyan_table)
  target_compile_definitions(gandengyan_table PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(gandengyan_table art)
  endif()
endif()
