# Start of a sound (the reader's chapter-sound step: stop and close the old one, open and play
# the new one) against the bare mixer doing the same from memory, with SDL's dummy driver.
if(TARGET quire_platform)
  add_executable(bench_sound ${CMAKE_CURRENT_LIST_DIR}/SoundBench.cpp
                 ${PROJECT_SOURCE_DIR}/tests/platform/SoundFileSupport.cpp)
  target_include_directories(bench_sound PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(bench_sound PRIVATE quire_platform PkgConfig::SDL2_MIXER benchmark::benchmark)
endif()
