# libFuzzer targets for the picture decoders: the bitmap decoder and the metafile player.
# They compile the picture sources themselves, so coverage instrumentation reaches them
# (clang, -fsanitize=fuzzer on top of the ASan/UBSan options the project adds for fuzzing).
#
# Run them with scripts/fuzz (it turns the GUI layers on for these two, and feeds the bitmap
# decoder tests/data/shared/bmp and the metafile player tests/data/shared/wmf, fuzz/seeds/wmf
# and fuzz/wmf.dict besides the kept corpus).
# fuzz/seeds/wmf holds small hand-made metafiles with the records the shared files lack
# (bitmaps, pattern brushes, text with advances, regions, mapping modes, palettes), and inputs
# the fuzzer found slow, kept so that every build replays them (wide-pen-polygon-far-outside:
# a wide stroke over the whole 16-bit range, 1.5 s to draw before strokes were cut to view).
file(GLOB quire_fuzz_bitmap_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/bitmap/*.cpp
     ${PROJECT_SOURCE_DIR}/src/platform/pictures/BitmapDecoder.cpp)
file(GLOB quire_fuzz_wmf_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/pictures/metafile/Wmf*.cpp)

function(quire_picture_fuzzer name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE Qt6::Gui)
endfunction()

quire_picture_fuzzer(fuzz_bitmap_decoder ${CMAKE_CURRENT_LIST_DIR}/BitmapDecoderFuzz.cpp
                     ${quire_fuzz_bitmap_sources})
quire_picture_fuzzer(fuzz_wmf_player ${CMAKE_CURRENT_LIST_DIR}/WmfPlayerFuzz.cpp
                     ${quire_fuzz_bitmap_sources} ${quire_fuzz_wmf_sources})
