# The fuzz targets as ordinary tests: each entry point linked with a small main that feeds it
# the committed seeds, the test pictures and the corpus the fuzzer grew (fuzz/corpus/NAME,
# minimised by `scripts/fuzz TARGET merge`) (fuzz/FuzzReplayMain.cpp). Built by any compiler
# in every test build, so every input also runs under the sanitizer build.
set(quire_fuzz_dir ${PROJECT_SOURCE_DIR}/fuzz)
set(quire_fuzz_corpus ${quire_fuzz_dir}/corpus)
set(quire_replay_pictures ${PROJECT_SOURCE_DIR}/tests/data/shared)

# quire_fuzz_replay(NAME SOURCE LIBS... INPUTS paths...): replay_NAME and its test fuzz.NAME.
function(quire_fuzz_replay name source)
  cmake_parse_arguments(PARSE_ARGV 2 replay "" "" "LIBS;INPUTS")
  add_executable(replay_${name} ${quire_fuzz_dir}/${source} ${quire_fuzz_dir}/FuzzReplayMain.cpp)
  target_include_directories(replay_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(replay_${name} PRIVATE ${replay_LIBS})
  set_target_properties(replay_${name} PROPERTIES AUTOMOC OFF)
  add_test(NAME fuzz.${name} COMMAND replay_${name} ${replay_INPUTS})
  set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT 300 ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# Book files: the seed maker writes books by the real writer into the build tree first.
add_executable(replay_book_file_seeds ${quire_fuzz_dir}/MakeSeedBooks.cpp)
target_link_libraries(replay_book_file_seeds PRIVATE quire_container)
set_target_properties(replay_book_file_seeds PROPERTIES AUTOMOC OFF)
set(quire_book_seeds ${CMAKE_CURRENT_BINARY_DIR}/fuzz-book-seeds)
add_test(NAME fuzz.book_file_seeds_dir COMMAND ${CMAKE_COMMAND} -E make_directory ${quire_book_seeds})
add_test(NAME fuzz.book_file_seeds COMMAND replay_book_file_seeds ${quire_book_seeds})
set_tests_properties(fuzz.book_file_seeds_dir PROPERTIES FIXTURES_SETUP fuzz_book_dir)
set_tests_properties(fuzz.book_file_seeds PROPERTIES FIXTURES_SETUP fuzz_books
                                                     FIXTURES_REQUIRED fuzz_book_dir)

quire_fuzz_replay(book_file BookFileFuzzer.cpp LIBS quire_container
                  INPUTS ${quire_book_seeds} ${quire_fuzz_corpus}/book_file)
quire_fuzz_replay(find FindFuzz.cpp LIBS quire_container quire_tools
                  INPUTS ${quire_book_seeds} ${quire_fuzz_dir}/seeds/xhtml ${quire_fuzz_corpus}/find)
set_tests_properties(fuzz.book_file fuzz.find PROPERTIES FIXTURES_REQUIRED fuzz_books)
quire_fuzz_replay(book_details BookDetailsFuzz.cpp LIBS quire_container
                  INPUTS ${quire_fuzz_dir}/seeds/book_details)
quire_fuzz_replay(judge_protocol JudgeProtocolFuzz.cpp LIBS quire_container
                  INPUTS ${quire_fuzz_dir}/seeds/judge ${quire_fuzz_corpus}/judge_protocol)
quire_fuzz_replay(manifest ManifestFuzz.cpp LIBS quire_tool_lib
                  INPUTS ${PROJECT_SOURCE_DIR}/samples/book.toml ${quire_fuzz_corpus}/manifest)
quire_fuzz_replay(epub EpubFuzzer.cpp LIBS quire_tool_lib
                  INPUTS ${quire_fuzz_dir}/seeds/epub ${quire_fuzz_corpus}/epub)
quire_fuzz_replay(xhtml XhtmlFuzzer.cpp LIBS quire_tool_lib
                  INPUTS ${quire_fuzz_dir}/seeds/xhtml ${quire_fuzz_corpus}/xhtml)
# make's NFC normaliser against the properties NFC has by definition.
quire_fuzz_replay(nfc NfcFuzz.cpp LIBS quire_tool_lib INPUTS ${quire_fuzz_dir}/seeds/nfc)
quire_fuzz_replay(midi_length MidiLengthFuzz.cpp LIBS quire_tool_lib
                  INPUTS ${quire_fuzz_dir}/seeds/midi_length)
quire_fuzz_replay(program_linkage ProgramLinkageFuzz.cpp LIBS quire_container
                  INPUTS ${quire_fuzz_dir}/seeds/program_linkage ${quire_fuzz_corpus}/program_linkage)
if(QUIRE_GUI)
  # The picture decoders, on the shared test pictures and the hand-made metafiles.
  quire_fuzz_replay(bitmap_decoder BitmapDecoderFuzz.cpp LIBS quire_platform
                    INPUTS ${quire_replay_pictures}/bmp ${quire_fuzz_corpus}/bitmap_decoder)
  quire_fuzz_replay(wmf_player WmfPlayerFuzz.cpp LIBS quire_platform
                    INPUTS ${quire_replay_pictures}/wmf ${quire_fuzz_dir}/seeds/wmf
                           ${quire_fuzz_corpus}/wmf_player)
  # The chapter text box's map, on hand-made long lines and the sample book's texts.
  quire_fuzz_replay(chapter_text ChapterTextFuzz.cpp LIBS quire_window
                    INPUTS ${quire_fuzz_dir}/seeds/chapter_text ${PROJECT_SOURCE_DIR}/samples/text
                           ${quire_fuzz_corpus}/chapter_text)
  # Text asks fontconfig for fonts; the pattern cache it keeps is reported as a leak at exit
  # under the sanitizer build (seen on this replay). Not ours to free: see the file.
  set_tests_properties(fuzz.wmf_player PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${quire_fuzz_dir}/lsan-fontconfig.supp")
endif()
