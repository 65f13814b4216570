/* musl's data headers include <features.h> for its "hidden" macro, which
   musl_names.h defines; the C library's own features.h, where there is one,
   still comes first. */
#pragma once
#if defined(__has_include_next)
#if __has_include_next(<features.h>)
#include_next <features.h>
#endif
#endif
