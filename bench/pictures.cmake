# Picture loading and fitting against Qt's own reader and scaler, measured in the same run.
#   cmake -S . -B build -DQUIRE_BENCH=ON && cmake --build build --target bench_pictures
#   ./build/bin/bench_pictures --benchmark_repetitions=5 --benchmark_report_aggregates_only
find_package(benchmark REQUIRED)
add_executable(bench_pictures ${CMAKE_CURRENT_LIST_DIR}/PicturesBench.cpp)
target_link_libraries(bench_pictures PRIVATE quire_platform benchmark::benchmark)
target_compile_definitions(bench_pictures PRIVATE
  QUIRE_SHARED_TESTDATA="${PROJECT_SOURCE_DIR}/tests/data/shared")
