/* Included before every musl file of vp_libm. The C library's own math.h is
   read first, so its declarations keep their names; everything musl defines
   after this gets a vp_ name and cannot clash with the C library's libm. */
#include <math.h>

#define hidden

#define atan vp_atan
#define atan2 vp_atan2
#define cos vp_cos
#define exp vp_exp
#define fabs vp_fabs
#define floor vp_floor
#define log vp_log
#define pow vp_pow
#define rint vp_rint
#define scalbn vp_scalbn
#define sin vp_sin
#define sqrt vp_sqrt
#define tan vp_tan
#define trunc vp_trunc

/* The C library declared these under their own names; declare them again
   under ours, or a call from one musl file to another would be implicit. */
double atan(double);
double atan2(double, double);
double cos(double);
double exp(double);
double fabs(double);
double floor(double);
double log(double);
double pow(double, double);
double rint(double);
double scalbn(double, int);
double sin(double);
double sqrt(double);
double tan(double);
double trunc(double);

/* musl's internal helpers and tables, every one libm.h declares. */
#define __cos vp_musl_cos
#define __sin vp_musl_sin
#define __tan vp_musl_tan
#define __rem_pio2 vp_musl_rem_pio2
#define __rem_pio2_large vp_musl_rem_pio2_large
#define __expo2 vp_musl_expo2
#define __rem_pio2f vp_musl_rem_pio2f
#define __sindf vp_musl_sindf
#define __cosdf vp_musl_cosdf
#define __tandf vp_musl_tandf
#define __expo2f vp_musl_expo2f
#define __rem_pio2l vp_musl_rem_pio2l
#define __sinl vp_musl_sinl
#define __cosl vp_musl_cosl
#define __tanl vp_musl_tanl
#define __polevll vp_musl_polevll
#define __p1evll vp_musl_p1evll
#define __signgam vp_musl_signgam
#define __lgamma_r vp_musl_lgamma_r
#define __lgammaf_r vp_musl_lgammaf_r
#define __math_xflowf vp_musl_math_xflowf
#define __math_uflowf vp_musl_math_uflowf
#define __math_oflowf vp_musl_math_oflowf
#define __math_divzerof vp_musl_math_divzerof
#define __math_invalidf vp_musl_math_invalidf
#define __math_xflow vp_musl_math_xflow
#define __math_uflow vp_musl_math_uflow
#define __math_oflow vp_musl_math_oflow
#define __math_divzero vp_musl_math_divzero
#define __math_invalid vp_musl_math_invalid
#define __math_invalidl vp_musl_math_invalidl
#define __exp_data vp_musl_exp_data
#define __log_data vp_musl_log_data
#define __pow_log_data vp_musl_pow_log_data
#define __rsqrt_tab vp_musl_rsqrt_tab
