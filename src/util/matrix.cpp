// Matrix routines. Angles go through the project's own sine and cosine so that every machine
// builds the same view.
#include "util/matrix.h"

#include "util/util_math.h"

// Builds, multiplies and inverts 4 x 4 float matrices held as flat arrays, element (row, col) at
// row * 4 + col. The rotation builder starts three matrices from the identity, fills in one axis
// each and chains them through the multiply; the inverse stands alone. Results go to arrays the
// caller owns, and nothing is kept between calls. The identity's ones fall where the index divides
// by 5: 0, 5, 10 and 15.
void util_matrix_identity(float m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// With row vectors the product applies a first, then b. The sums collect in r, so out may be the
// same array as a or b.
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
  // Row i is where axis i lands. Roll turns +x toward +y, pitch turns +z toward -y, and yaw turns
  // +z toward +x: row 2 of ry is (sy, 0, cy).
  rz[0] = cr; rz[1] = sr; rz[4] = -sr; rz[5] = cr;
  rx[5] = cp; rx[6] = sp; rx[9] = -sp; rx[10] = cp;
  ry[0] = cy; ry[2] = -sy; ry[8] = sy; ry[10] = cy;
  util_matrix_multiply(t, rz, rx);
  util_matrix_multiply(out, t, ry);
}

bool util_matrix_inverse(float out[16], const float m[16]) {
  // Cofactors in double, so a rotation comes back as its transpose to the last bit or two.
  double a[16];
  // The copy also lets out be the same array as m.
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  double inv[16];
  // inv becomes the adjugate, the cofactors already transposed: inv[4], at row 1, column 0, is the
  // signed minor left by striking row 0 and column 1 of a.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Row 0 of a times column 0 of the adjugate. For a diagonal of 2, 4, 5, 1, inv[0] is 20 and det
  // 40, so out[0] becomes 0.5.
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero is refused; a uniform scale of 0.001 has a determinant near 1e-9 and still
  // inverts.
  if (det == 0.0) return false;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(inv[i] / det);
  return true;
}
