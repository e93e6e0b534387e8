qx_bench(mahjong_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mahjong_view.cpp
         DEPS qx_game_tables qx_mahjong_view qx_standin_mahjong qx_client_main qx_engine_runtime)
if(TARGET mahjong_view)
  target_compile_definitions(mahjong_view PRIVATE QX_BENCH_GENERATED_ROOT="${PROJECT_BINARY_DIR}/generated/resources")
  if(TARGET art)
    add_dependencies(mahjong_view art)
  endif()
endif()
