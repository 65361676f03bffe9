#pragma once

#include <time.h>

#include <cstdio>

// Prints "step NAME WALL_NS CPU_NS THREAD_NS" to standard output: WALL_NS is CLOCK_MONOTONIC
// (the clock Python's time.perf_counter reads, so bench/startup_steps.py can measure from the
// moment it started the process), CPU_NS the processor time of the whole process so far (every
// thread's), THREAD_NS that of the calling thread alone, all in nanoseconds. Marks are made on
// the main thread, so THREAD_NS is the main thread's own work, which the window waits for.
inline void PrintStep(const char* step) {
    timespec wall{}, cpu{}, thread{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &thread);
    const auto ns = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    std::printf("step %s %lld %lld %lld\n", step, ns(wall), ns(cpu), ns(thread));
    std::fflush(stdout);
}
