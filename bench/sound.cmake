qx_bench(sound SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound.cpp DEPS qx_audio_sdl qx_soundset qx_kit)
if(TARGET sound)
  target_compile_definitions(sound PRIVATE QX_BENCH_GENERATED="${QX_GENERATED_RESOURCES}"
                                           QX_BENCH_PHRASES="${QX_ROOT}/resources/Script/ChatTalkTxt.xml")
  add_dependencies(sound qx_sound_set)
endif()
