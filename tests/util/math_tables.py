#!/usr/bin/env python3
"""Derives the constants of src/util/util_math.cpp: minimax kernels by the Remez exchange,
the split forms of pi/2 and ln 2, the bits of 2/pi and the exp and log tables.

Run it (needs mpmath) and compare its output with the tables in util_math.cpp; it also prints
the worst error of each kernel with its coefficients rounded to double, as log2 of a relative
error. Nothing in the build runs it: the output is pasted into the source once.
"""
from fractions import Fraction

from mpmath import mp, mpf, matrix, lu_solve, cos, log, pi, atan, exp, sin, sqrt

mp.dps = 80


def series(terms, x):
    """Sum of terms(k) * x**k until the terms vanish at the working precision."""
    total, k, xk = mpf(0), 0, mpf(1)
    while True:
        t = terms(k) * xk
        total += t
        if k > 8 and abs(t) < mpf(10) ** (-mp.dps):
            return total
        k += 1
        xk *= x


def remez(f, n, a, b, weight=lambda x: 1, iters=40, grid=2000):
    """Coefficients c[0..n-1] of the polynomial of degree n-1 closest to f on [a, b] in the
    maximum norm of weight(x) * (f(x) - p(x))."""
    xs = [(a + b) / 2 - (b - a) / 2 * cos(pi * i / n) for i in range(n + 1)]
    pts = [a + (b - a) * (1 - cos(pi * i / grid)) / 2 for i in range(grid + 1)]
    fp = [f(x) for x in pts]
    c = None
    for _ in range(iters):
        m = matrix(n + 1, n + 1)
        rhs = matrix(n + 1, 1)
        for j, x in enumerate(xs):
            p = mpf(1)
            for i in range(n):
                m[j, i] = p
                p *= x
            m[j, n] = (-1) ** j / weight(x)
            rhs[j] = f(x)
        sol = lu_solve(m, rhs)
        c = [sol[i] for i in range(n)]
        err = [weight(x) * (fv - poly(c, x)) for x, fv in zip(pts, fp)]
        ext = []
        for i, e in enumerate(err):
            left = abs(err[i - 1]) if i > 0 else -1
            right = abs(err[i + 1]) if i < grid else -1
            if abs(e) >= left and abs(e) >= right:
                ext.append(i)
        merged = []
        for i in ext:
            if merged and (err[merged[-1]] > 0) == (err[i] > 0):
                if abs(err[i]) > abs(err[merged[-1]]):
                    merged[-1] = i
            else:
                merged.append(i)
        while len(merged) > n + 1:
            if abs(err[merged[0]]) < abs(err[merged[-1]]):
                merged.pop(0)
            else:
                merged.pop()
        if len(merged) < n + 1:
            break
        new_xs = [pts[i] for i in merged]
        if new_xs == xs:
            break
        xs = new_xs
    return c


def remez_rounded(f, n, a, b, weight=lambda x: 1):
    """As remez, but rounds the coefficients to double one at a time from the lowest order,
    refitting the higher ones each time so that they absorb the rounding of the lower."""
    fixed = []
    for i in range(n):
        rest = lambda x, fx=tuple(fixed): (f(x) - poly(list(fx), x)) / x ** len(fx)
        w = lambda x, k=len(fixed): weight(x) * abs(x) ** k
        c = remez(rest, n - i, a, b, w)
        fixed.append(mpf(dbl(c[0])))
    return [dbl(v) for v in fixed]


def poly(c, x):
    r = mpf(0)
    for ci in reversed(c):
        r = r * x + ci
    return r


def dbl(v):
    return float(v)


def worst(rel_err, a, b, grid=20000):
    e = max(abs(rel_err(a + (b - a) * i / grid)) for i in range(1, grid + 1))
    return float(log(e, 2)) if e > 0 else float("-inf")


def main():
    # sin(y) = y + y^3 S(y^2) and cos(y) = 1 - y^2/2 + y^4 C(y^2) on |y| <= pi/4 (+ margin).
    ymax = mpf("0.7854")
    zmax = ymax * ymax
    fact = [mpf(1)]
    for k in range(1, 60):
        fact.append(fact[-1] * k)
    sin_f = lambda z: series(lambda k: (-1) ** (k + 1) / fact[2 * k + 3], z)
    cos_f = lambda z: series(lambda k: (-1) ** k / fact[2 * k + 4], z)
    z0 = zmax * mpf(10) ** -4
    s = [dbl(v) for v in remez_rounded(sin_f, 7, z0, zmax, lambda z: z * sqrt(z) / sin(sqrt(z)))]
    c = [dbl(v) for v in remez_rounded(cos_f, 6, z0, zmax, lambda z: z * z / cos(sqrt(z)))]
    print("sin", [v.hex() for v in s])
    print("  worst", worst(lambda y: (y + y ** 3 * poly([mpf(v) for v in s], y * y) - sin(y)) / sin(y),
                           mpf(0), ymax))
    print("cos", [v.hex() for v in c])
    print("  worst", worst(lambda y: (1 - y * y / 2 + y ** 4 * poly([mpf(v) for v in c], y * y) - cos(y))
                           / cos(y), mpf(0), ymax))

    # atan(u) = u + u^3 A(u^2) on |u| <= 7/16.
    umax = mpf(7) / 16
    atan_f = lambda z: series(lambda k: (-1) ** (k + 1) / mpf(2 * k + 3), z)
    at = [dbl(v) for v in remez(atan_f, 12, umax * umax * mpf(10) ** -4, umax * umax,
                                lambda z: z * sqrt(z) / atan(sqrt(z)))]
    print("atan", [v.hex() for v in at])
    print("  worst", worst(lambda u: (u + u ** 3 * poly([mpf(v) for v in at], u * u) - atan(u)) / atan(u),
                           mpf(0), umax))

    # exp(r) - 1 = r + r^2/2 + r^3 E(r) on |r| <= ln2/128.
    rmax = log(2) / 128 * mpf("1.001")
    exp_f = lambda r: series(lambda k: 1 / fact[k + 3], r)
    ex = [dbl(v) for v in remez(exp_f, 4, -rmax, rmax)]
    print("exp", [v.hex() for v in ex])
    print("  worst", worst(lambda r: (r + r * r / 2 + r ** 3 * poly([mpf(v) for v in ex], r) - (exp(r) - 1))
                           / exp(r), -rmax, rmax))

    # log(1 + r) = r - r^2/2 + r^3 G(r) on |r| <= 1/180 (table of 128/j, j = 90..181).
    lmax = mpf(1) / 180 * mpf("1.001")
    log_f = lambda r: series(lambda k: (-1) ** k / mpf(k + 3), r)
    lg = [dbl(v) for v in remez(log_f, 6, -lmax, lmax)]
    print("log", [v.hex() for v in lg])
    print("  worst", worst(lambda r: (r - r * r / 2 + r ** 3 * poly([mpf(v) for v in lg], r) - log(1 + r))
                           / log(1 + r) if r != 0 else mpf(0), -lmax, lmax))

    def split(v, frac_bits):
        """v truncated to a multiple of 2^-frac_bits, and the rest."""
        hi = mpf(int(mp.floor(v * mpf(2) ** frac_bits))) / mpf(2) ** frac_bits
        return hi, v - hi

    mp.dps = 450
    pio2 = pi / 2
    p1, rest = split(pio2, 32)
    p2, rest = split(rest, 65)
    p3, rest = split(rest, 98)
    print("pio2 parts", [dbl(v).hex() for v in (p1, p2, p3, rest)])
    for name, v in (("pi", pi), ("pi/2", pio2), ("atan(1/2)", atan(mpf(1) / 2)), ("pi/4", pi / 4),
                    ("atan(3/2)", atan(mpf(3) / 2)), ("3pi/4", 3 * pi / 4), ("2/pi", 2 / pi),
                    ("64/ln2", 64 / log(2))):
        hi = dbl(v)
        print(name, hi.hex(), dbl(v - mpf(hi)).hex())
    l1, lrest = split(log(2) / 64, 40)
    print("ln2/64 parts", dbl(l1).hex(), dbl(lrest).hex())
    l1, lrest = split(log(2), 42)
    print("ln2 parts", dbl(l1).hex(), dbl(lrest).hex())

    words = int(mp.floor(2 / pi * mpf(2) ** (32 * 40)))
    print("atan(i/16), i = 0..16", [dbl(atan(mpf(i) / 16)).hex() for i in range(17)])
    print("atan Taylor terms", [dbl(mpf((-1) ** k) / (2 * k + 1)).hex() for k in range(1, 5)])

    print("2/pi words")
    print(", ".join(f"0x{(words >> (32 * (39 - i))) & 0xffffffff:08x}" for i in range(40)))

    print("exp table 2^(j/64)")
    for j in range(64):
        v = mpf(2) ** (mpf(j) / 64)
        hi = dbl(v)
        print(f"    {{{hi.hex()}, {dbl(v - mpf(hi)).hex()}}},")
    print("log table 128/j, -log(128/j) for j = 90..181")
    for j in range(90, 182):
        invc = float(Fraction(128, j))
        v = -log(mpf(invc))
        hi = dbl(v)
        print(f"    {{{invc.hex()}, {hi.hex()}, {dbl(v - mpf(hi)).hex()}}},")


if __name__ == "__main__":
    main()
