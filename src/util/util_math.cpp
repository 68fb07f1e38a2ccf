// Interim forms over the C library until the portable implementation is in place.
#include "util/util_math.h"

#include <cmath>

double util_sin(double x) { return std::sin(x); }
double util_cos(double x) { return std::cos(x); }
double util_tan(double x) { return std::tan(x); }
double util_atan(double x) { return std::atan(x); }
double util_atan2(double y, double x) { return std::atan2(y, x); }
double util_exp(double x) { return std::exp(x); }
double util_log(double x) { return std::log(x); }
double util_pow(double x, double y) { return std::pow(x, y); }

float util_sinf(float x) { return static_cast<float>(util_sin(x)); }
float util_cosf(float x) { return static_cast<float>(util_cos(x)); }
float util_tanf(float x) { return static_cast<float>(util_tan(x)); }
float util_atanf(float x) { return static_cast<float>(util_atan(x)); }
float util_atan2f(float y, float x) { return static_cast<float>(util_atan2(y, x)); }
float util_expf(float x) { return static_cast<float>(util_exp(x)); }
float util_logf(float x) { return static_cast<float>(util_log(x)); }
float util_powf(float x, float y) { return static_cast<float>(util_pow(x, y)); }
