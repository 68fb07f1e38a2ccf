// The game's own 4 x 4 matrix routines (row vectors, as the drawing code expects).
#pragma once

void util_matrix_identity(float m[16]);
void util_matrix_multiply(float out[16], const float a[16], const float b[16]);
// Roll about z, then pitch about x, then yaw about y.
void util_matrix_yaw_pitch_roll(float out[16], float yaw, float pitch, float roll);
// The inverse of a 4 x 4 matrix; false (out untouched) when it is singular.
bool util_matrix_inverse(float out[16], const float m[16]);
