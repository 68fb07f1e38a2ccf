// Matrix routines. Angles go through the project's own sine and cosine so that every machine
// builds the same view.
#include "util/matrix.h"

#include "util/util_math.h"

void util_matrix_identity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void util_matrix_multiply(float out[16], const float a[16], const float b[16]) {
  float r[16];
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s = s + a[row * 4 + k] * b[k * 4 + col];
      r[row * 4 + col] = s;
    }
  }
  for (int i = 0; i < 16; ++i) out[i] = r[i];
}

void util_matrix_yaw_pitch_roll(float out[16], float yaw, float pitch, float roll) {
  const float cy = util_cosf(yaw), sy = util_sinf(yaw);
  const float cp = util_cosf(pitch), sp = util_sinf(pitch);
  const float cr = util_cosf(roll), sr = util_sinf(roll);
  float rz[16], rx[16], ry[16], t[16];
  util_matrix_identity(rz);
  util_matrix_identity(rx);
  util_matrix_identity(ry);
  rz[0] = cr; rz[1] = sr; rz[4] = -sr; rz[5] = cr;
  rx[5] = cp; rx[6] = sp; rx[9] = -sp; rx[10] = cp;
  ry[0] = cy; ry[2] = -sy; ry[8] = sy; ry[10] = cy;
  util_matrix_multiply(t, rz, rx);
  util_matrix_multiply(out, t, ry);
}
