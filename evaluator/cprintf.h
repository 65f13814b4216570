// Number reading and printing that give the same results in every C runtime.
#pragma once

#include <cstdio>

#include <cstdlib>

#ifdef _WIN32
// The default Windows runtime rounds printed digits its own way, writes three
// exponent digits, and its strtod knows no hexadecimal or inf/nan forms;
// mingw's own functions match glibc.
#define VP_SNPRINTF __mingw_snprintf
#define VP_STRTOD __mingw_strtod
#else
#define VP_SNPRINTF std::snprintf
#define VP_STRTOD std::strtod
#endif
