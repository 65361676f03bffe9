# Benchmarks of the reader window: start-up against a minimal Qt program (startup.py drives the
# probes), and the chapter view and find against their baselines (chapter_bench).
if(TARGET quire_window)
  add_executable(reader_startup_probe ReaderStartupProbe.cpp)
  target_link_libraries(reader_startup_probe PRIVATE quire_window)
  # The reader's own entry with a timed mark at each start-up step (startup_steps.py).
  add_executable(reader_steps_probe ReaderStepsProbe.cpp)
  target_link_libraries(reader_steps_probe PRIVATE quire_window)
  if(QUIRE_PORTABLE)
    # Timed for the book's reader, so linked as that is (bench/portable.py).
    quire_link_like_the_portable_reader(reader_startup_probe)
    quire_link_like_the_portable_reader(reader_steps_probe)
  endif()
  add_executable(minimal_window_probe MinimalWindowProbe.cpp)
  target_link_libraries(minimal_window_probe PRIVATE Qt6::Widgets)
  add_executable(make_bench_books MakeBenchBooks.cpp)
  target_link_libraries(make_bench_books PRIVATE quire_container Qt6::Gui)
  add_executable(chapter_bench ChapterBench.cpp)
  target_link_libraries(chapter_bench PRIVATE quire_window Qt6::Test)
  # Large chapters, from choosing to the painted text (large_chapters.py).
  add_executable(chapter_open_probe ChapterOpenProbe.cpp)
  target_link_libraries(chapter_open_probe PRIVATE quire_window Qt6::Test)
  # Find and Print on a large chapter: time and peak memory (large_chapters.py).
  add_executable(chapter_tools_probe ChapterToolsProbe.cpp)
  target_link_libraries(chapter_tools_probe PRIVATE quire_window Qt6::Test Qt6::PrintSupport)
  add_executable(make_large_chapter_books MakeLargeChapterBooks.cpp)
  target_link_libraries(make_large_chapter_books PRIVATE quire_container)
endif()
if(TARGET quire_window)
  # Not a benchmark: a picture of the window for a person to look at.
  add_executable(window_shot WindowShot.cpp)
  target_link_libraries(window_shot PRIVATE quire_window Qt6::Test)
endif()
