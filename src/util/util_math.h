// The simulation's transcendental functions. The C library's results differ in the last bit
// between versions and machines, so everything the simulation computes goes through these.
// The f-suffixed forms take and return f32 and are computed in double, rounded once
// (util_atan2f gives exactly util_atan2's result rounded to f32, by a quicker road).
#pragma once

double util_sin(double x);
double util_cos(double x);
double util_tan(double x);
double util_atan(double x);
double util_atan2(double y, double x);
double util_exp(double x);
double util_log(double x);
double util_pow(double x, double y);

float util_sinf(float x);
float util_cosf(float x);
// util_sinf and util_cosf of one argument, bit for bit, with one argument reduction.
void util_sincosf(float x, float* sine, float* cosine);
float util_tanf(float x);
float util_atanf(float x);
float util_atan2f(float y, float x);
float util_expf(float x);
float util_logf(float x);
float util_powf(float x, float y);
