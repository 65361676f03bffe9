// hypot and hypotf as glibc 2.2.5 has them.
//
// glibc 2.35 gave both functions new symbol versions, so code compiled against today's headers
// (Qt, libstdc++) asks for 2.35 and a portable book would not start on a desktop with glibc
// 2.34. The portable reader is linked with --wrap for both, which sends every call here, and
// here they go to the older versions, which every glibc since 2.2.5 still carries. The results
// are the same to within the last bit; the reader uses them for geometry, never for stored data.
// x86-64 only: the version name is that architecture's first one.
#include <cmath>

extern "C" {
__asm__(".symver quire_hypot_2_2_5, hypot@GLIBC_2.2.5");
__asm__(".symver quire_hypotf_2_2_5, hypotf@GLIBC_2.2.5");
double quire_hypot_2_2_5(double x, double y);
float quire_hypotf_2_2_5(float x, float y);

double __wrap_hypot(double x, double y) { return quire_hypot_2_2_5(x, y); }
float __wrap_hypotf(float x, float y) { return quire_hypotf_2_2_5(x, y); }
}
