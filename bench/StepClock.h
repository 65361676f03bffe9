#pragma once

#include <time.h>

#include <cstdio>

// Prints "step NAME WALL_NS CPU_NS" to standard output: WALL_NS is CLOCK_MONOTONIC (the clock
// Python's time.perf_counter reads, so bench/startup_steps.py can measure from the moment it
// started the process), CPU_NS the process's processor time so far, both in nanoseconds.
inline void PrintStep(const char* step) {
    timespec wall{}, cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("step %s %lld %lld\n", step,
                static_cast<long long>(wall.tv_sec) * 1000000000LL + wall.tv_nsec,
                static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
    std::fflush(stdout);
}
