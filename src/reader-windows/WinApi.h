#pragma once

// The Windows headers as every source of this reader takes them: Unicode calls, no min and max
// macros to collide with the C++ library.
#ifndef UNICODE
#define UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
