/*
 * Provides the value-type linear algebra for the attitude filter. Vectors and 3x3 matrices are
 * combined by operators that return new values, and a 6x6 matrix is a 2x2 arrangement of 3x3
 * blocks, so its sums reuse the 3x3 ones. Block products and transposes need their own functions.
 * Zero lengths and singular matrices are not reported but show up as non-finite results.
 */
#pragma once
// Small fixed-size vectors and matrices of the attitude filter. They stay on the stack,
// so the 200 Hz sensor path allocates nothing.

#include <cmath>
#include <cstddef>
#include <utility>

namespace orbenaSF {

// Elements start at zero, so a default vector is a valid sum start. Quaternions share these
// element-wise operators, which means that adding or scaling one does not keep its length at 1.
template <typename T, int N>
struct vec {
    T v[N]{};

    T& operator[](int i) { return v[i]; }
    const T& operator[](int i) const { return v[i]; }

    vec operator+(const vec& o) const {
        vec r;
        for (int i = 0; i < N; ++i) r.v[i] = v[i] + o.v[i];
        return r;
    }
    vec operator-(const vec& o) const {
        vec r;
        for (int i = 0; i < N; ++i) r.v[i] = v[i] - o.v[i];
        return r;
    }
    vec operator*(T s) const {
        vec r;
        for (int i = 0; i < N; ++i) r.v[i] = v[i] * s;
        return r;
    }
    vec operator/(T s) const {
        vec r;
        for (int i = 0; i < N; ++i) r.v[i] = v[i] / s;
        return r;
    }
    vec& operator+=(const vec& o) {
        for (int i = 0; i < N; ++i) v[i] += o.v[i];
        return *this;
    }
    vec operator-() const {
        vec r;
        for (int i = 0; i < N; ++i) r.v[i] = -v[i];
        return r;
    }

    T dot(const vec& o) const {
        T s = 0;
        for (int i = 0; i < N; ++i) s += v[i] * o.v[i];
        return s;
    }
    T length() const { return std::sqrt(dot(*this)); }
    // Saves the square root when only a comparison or a squared length is needed.
    T length2() const { return dot(*this); }
};

using vec3 = vec<float, 3>;
using quat = vec<float, 4>;  // x, y, z, w

// Right-handed and order-dependent: x cross y is z, while y cross x is -z.
inline vec3 cross(const vec3& a, const vec3& b) {
    return {{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}};
}

// A zero vector divides by zero and gives NaN in each element, so callers need a non-zero length.
inline vec3 normalize(const vec3& a) { return a / a.length(); }

// T may itself be a matrix: for mat66 each element is a mat33, and + and - then work block by
// block through the same loops.
template <typename T, int R, int C>
struct mat {
    T m[R][C]{};

    // Returns a pointer to the row, so a second index picks the column; neither index is checked.
    T* operator[](int r) { return m[r]; }
    const T* operator[](int r) const { return m[r]; }

    mat operator+(const mat& o) const {
        mat r;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) r.m[i][j] = m[i][j] + o.m[i][j];
        return r;
    }
    mat operator-(const mat& o) const {
        mat r;
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) r.m[i][j] = m[i][j] - o.m[i][j];
        return r;
    }
    // The sum is built completely before it is assigned, so adding a matrix to itself works.
    mat& operator+=(const mat& o) { return *this = *this + o; }
    mat& operator-=(const mat& o) { return *this = *this - o; }
};

using mat33 = mat<float, 3, 3>;
using mat66 = mat<mat33, 2, 2>;  // 2x2 blocks: [0][0] attitude, [1][1] bias

// Only the diagonal has to be set, because a new matrix is all zeros.
inline mat33 identity33() {
    mat33 r;
    r[0][0] = r[1][1] = r[2][2] = 1.0f;
    return r;
}

// The result is a separate object, so a = a * b reads unmodified operands throughout.
inline mat33 operator*(const mat33& a, const mat33& b) {
    mat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            r[i][j] = s;
        }
    return r;
}

inline mat33 operator*(const mat33& a, float s) {
    mat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[i][j] * s;
    return r;
}

inline vec3 operator*(const mat33& a, const vec3& x) {
    vec3 r;
    for (int i = 0; i < 3; ++i) r[i] = a[i][0] * x[0] + a[i][1] * x[1] + a[i][2] * x[2];
    return r;
}

inline mat33 transpose(const mat33& a) {
    mat33 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = a[j][i];
    return r;
}

// Cross-product matrix: crossMatrix(a) * b == cross(a, b).
inline mat33 crossMatrix(const vec3& a) {
    mat33 r;
    r[0][1] = -a[2];
    r[0][2] = a[1];
    r[1][0] = a[2];
    r[1][2] = -a[0];
    r[2][0] = -a[1];
    r[2][1] = a[0];
    return r;
}

// Transposing a block matrix takes both steps: the off-diagonal blocks change places and every
// block is transposed itself. Swapping the blocks alone would leave each one's rows and columns
// wrong.
inline mat66 transpose(const mat66& a) {
    mat66 r;
    r[0][0] = transpose(a[0][0]);
    r[0][1] = transpose(a[1][0]);
    r[1][0] = transpose(a[0][1]);
    r[1][1] = transpose(a[1][1]);
    return r;
}

// Gauss-Jordan with partial pivoting (first largest pivot wins a tie). A singular matrix
// yields non-finite values, which the estimators above detect and answer with a restart.
inline mat33 invert(const mat33& in) {
    mat33 a = in;
    mat33 inv = identity33();
    for (int col = 0; col < 3; ++col) {
        // Taking the largest remaining entry avoids dividing by a zero or tiny one. If the first
        // column is (0, 2, 1), row 1 moves to the top and the division is by 2.
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (pivot != col)
            for (int j = 0; j < 3; ++j) {
                // Every row operation is repeated on inv, which turns the identity into the
                // inverse as a becomes the identity.
                std::swap(a[pivot][j], a[col][j]);
                std::swap(inv[pivot][j], inv[col][j]);
            }
        const float scale = 1.0f / a[col][col];
        for (int j = 0; j < 3; ++j) {
            a[col][j] *= scale;
            inv[col][j] *= scale;
        }
        for (int r = 0; r < 3; ++r) {
            if (r == col) continue;
            // Read before the loop, because the loop changes a[r][col] itself.
            const float f = a[r][col];
            for (int j = 0; j < 3; ++j) {
                a[r][j] -= f * a[col][j];
                inv[r][j] -= f * inv[col][j];
            }
        }
    }
    return inv;
}

namespace helpers {
// Ordinary 2x2 multiplication over blocks; the factors must keep their left and right order, since
// 3x3 products do not commute.
inline mat66 doMul(const mat66& a, const mat66& b) {
    mat66 r;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j];
    return r;
}
}  // namespace helpers

}  // namespace orbenaSF
