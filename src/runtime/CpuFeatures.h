#pragma once

namespace quire {

// Whether this processor (and the system, which must save its registers) runs AVX2
// instructions: the scans over chapter text take 32 bytes a step where it does and 16 where it
// does not. Asked once; false wherever the build is not for x86, and while limited below.
bool CpuHasAvx2();

// With true, CpuHasAvx2 says false from then on, as on a processor without AVX2, until called
// with false: tests and benchmarks run the baseline paths on any machine this way.
void LimitCpuToBaseline(bool limit);

}  // namespace quire
