# Printing a 1 MiB chapter to PDF through the print line builder and the printer text device,
# against drawing the same lines with a bare QPainter on a QPrinter.
#   cmake -S . -B build -G Ninja -DQUIRE_BENCH=ON && cmake --build build -j2 --target bench_printing
#   build/bin/bench_printing --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
if(QUIRE_GUI)
  add_executable(bench_printing ${CMAKE_CURRENT_LIST_DIR}/PrintingBench.cpp)
  target_link_libraries(bench_printing PRIVATE quire_tools quire_platform benchmark::benchmark)
endif()
