// The mathematical functions of the evaluator: musl's, compiled into every
// build, so the native and the Windows programs compute the same doubles.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

double vp_atan2(double y, double x);
double vp_cos(double x);
double vp_exp(double x);
double vp_floor(double x);
double vp_log(double x);
double vp_pow(double x, double y);
double vp_rint(double x);  // to nearest, ties to even
double vp_sin(double x);
double vp_sqrt(double x);
double vp_tan(double x);
double vp_trunc(double x);

#ifdef __cplusplus
}
#endif
