#include "runtime/CpuFeatures.h"

#include <atomic>

namespace quire {

namespace {

std::atomic<bool> limitedToBaseline{false};

bool ProcessorHasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();  // may run before the constructor that fills in what it reads
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace

bool CpuHasAvx2() {
    static const bool hasAvx2 = ProcessorHasAvx2();
    return hasAvx2 && !limitedToBaseline.load(std::memory_order_relaxed);
}

void LimitCpuToBaseline(bool limit) { limitedToBaseline.store(limit, std::memory_order_relaxed); }

}  // namespace quire
