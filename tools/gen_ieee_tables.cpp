// Writes src/platform/math/detail/ieee_tables.cpp: the tables and constants
// of the fast logarithms and power, each to double-double precision, from
// MPFR. A tool for developers, not part of the build:
//   g++ -O2 -o /tmp/gen tools/gen_ieee_tables.cpp -lmpfr -lgmp
//   /tmp/gen > src/platform/math/detail/ieee_tables.cpp
#include <mpfr.h>

#include <cstdio>

namespace {

constexpr mpfr_prec_t wide = 400;

// hi = v rounded to `bits` bits, lo = (v - hi) rounded to 53 bits; both go
// to `kept` too, when given.
void split_pair(mpfr_t v, int bits, double* kept) {
  mpfr_t hi, rest;
  mpfr_init2(hi, bits);
  mpfr_init2(rest, wide);
  mpfr_set(hi, v, MPFR_RNDN);
  mpfr_sub(rest, v, hi, MPFR_RNDN);
  kept[0] = mpfr_get_d(hi, MPFR_RNDN);
  kept[1] = mpfr_get_d(rest, MPFR_RNDN);
  mpfr_clear(hi);
  mpfr_clear(rest);
}

void print_pair(mpfr_t v, int bits, const char* end, double* kept = nullptr) {
  double pair[2];
  split_pair(v, bits, pair);
  std::printf("{%a, %a}%s", pair[0], pair[1], end);
  if (kept) {
    kept[0] = pair[0];
    kept[1] = pair[1];
  }
}

// One entry of the quick table in one base, kept until both bases are
// done: the table holds them side by side.
struct quick_values {
  double r, hi, lo;
};
quick_values quick_kept[2][257];

// hi = v rounded to a multiple of 2^-quantum, lo = (v - hi) rounded to 53
// bits, into `kept`.
void quantize(mpfr_t v, int quantum, quick_values& kept) {
  mpfr_t hi, rest;
  mpfr_init2(hi, wide);
  mpfr_init2(rest, wide);
  mpfr_mul_2si(hi, v, quantum, MPFR_RNDN);
  mpfr_rint(hi, hi, MPFR_RNDN);
  mpfr_mul_2si(hi, hi, -quantum, MPFR_RNDN);
  mpfr_sub(rest, v, hi, MPFR_RNDN);
  kept.hi = mpfr_get_d(hi, MPFR_RNDN);
  kept.lo = mpfr_get_d(rest, MPFR_RNDN);
  mpfr_clear(hi);
  mpfr_clear(rest);
}

// The quick table in one base. x's significand m in [1, 2) is nearest the
// centre c_j = 1 + j/256; r_j = 1/c_j to r_bits bits, so that r_j times the
// upper bits of m is exact; -log(r_j) with hi on the grid of e * (log 2).hi
// (2^-quantum), so that their sum is exact. Widens [zmin, zmax] to hold every
// z = m r_j - 1 of the table's intervals.
void fill_quick_table(mpfr_t base_log, int quantum, mpfr_t zmin, mpfr_t zmax, quick_values* kept) {
  constexpr int r_bits = 14;
  mpfr_t v, r, c, m, z;
  mpfr_init2(v, wide);
  mpfr_init2(r, r_bits);
  mpfr_init2(c, wide);
  mpfr_init2(m, wide);
  mpfr_init2(z, wide);
  for (int j = 0; j <= 256; ++j) {
    mpfr_set_ui(c, static_cast<unsigned long>(256 + j), MPFR_RNDN);
    mpfr_div_ui(c, c, 256, MPFR_RNDN);
    mpfr_ui_div(r, 1, c, MPFR_RNDN);
    for (int end = -1; end <= 1; end += 2) {  // m from c - 2^-9 to c + 2^-9, within [1, 2]
      mpfr_set_si(m, end, MPFR_RNDN);
      mpfr_div_ui(m, m, 512, MPFR_RNDN);
      mpfr_add(m, m, c, MPFR_RNDN);
      if (j == 0 && end < 0) mpfr_set_ui(m, 1, MPFR_RNDN);
      if (j == 256 && end > 0) mpfr_set_ui(m, 2, MPFR_RNDN);
      mpfr_mul(z, m, r, MPFR_RNDN);
      mpfr_sub_ui(z, z, 1, MPFR_RNDN);
      mpfr_min(zmin, zmin, z, MPFR_RNDN);
      mpfr_max(zmax, zmax, z, MPFR_RNDN);
    }
    mpfr_log(v, r, MPFR_RNDN);
    mpfr_neg(v, v, MPFR_RNDN);
    mpfr_div(v, v, base_log, MPFR_RNDN);
    kept[j].r = mpfr_get_d(r, MPFR_RNDN);
    quantize(v, quantum, kept[j]);
  }
  mpfr_clear(v);
  mpfr_clear(r);
  mpfr_clear(c);
  mpfr_clear(m);
  mpfr_clear(z);
}

// g(z) = (ln(1 + z) - z) / z^2 / base_log, -1/2 / base_log at 0.
void tail_quotient(mpfr_t g, mpfr_t z, mpfr_t base_log) {
  if (mpfr_zero_p(z)) {
    mpfr_set_si(g, -1, MPFR_RNDN);
    mpfr_div_ui(g, g, 2, MPFR_RNDN);
  } else {
    mpfr_t t;
    mpfr_init2(t, wide);
    mpfr_log1p(g, z, MPFR_RNDN);
    mpfr_sub(g, g, z, MPFR_RNDN);
    mpfr_sqr(t, z, MPFR_RNDN);
    mpfr_div(g, g, t, MPFR_RNDN);
    mpfr_clear(t);
  }
  mpfr_div(g, g, base_log, MPFR_RNDN);
}

// The tail of the quick logarithm, log(1 + z) - z = z^2 (c0 + c1 z + ... +
// c4 z^4) on [zmin, zmax]: g interpolated at the 5 Chebyshev nodes, whose
// error is at most max|g^(5)| / 5! * 2 ((zmax - zmin) / 4)^5, near the
// minimax one. The coefficients are rounded to doubles; the comment gives the
// largest error of the rounded polynomial, times z^2, on 100,001 points.
void print_tail(const char* name, mpfr_t base_log, mpfr_t zmin, mpfr_t zmax, double* coef) {
  constexpr int n = 5;
  mpfr_t a[n][n + 1], z, t, pi, worst, worst_rel;
  for (auto& row : a)
    for (auto& e : row) mpfr_init2(e, wide);
  mpfr_inits2(wide, z, t, pi, worst, worst_rel, static_cast<mpfr_ptr>(nullptr));
  mpfr_const_pi(pi, MPFR_RNDN);
  for (int i = 0; i < n; ++i) {  // z_i = mid + half cos((2i + 1) pi / 2n); row: 1, z_i, .., z_i^4 | g(z_i)
    mpfr_mul_ui(t, pi, static_cast<unsigned long>(2 * i + 1), MPFR_RNDN);
    mpfr_div_ui(t, t, 2 * n, MPFR_RNDN);
    mpfr_cos(t, t, MPFR_RNDN);
    mpfr_sub(z, zmax, zmin, MPFR_RNDN);
    mpfr_mul(t, t, z, MPFR_RNDN);
    mpfr_add(z, zmax, zmin, MPFR_RNDN);
    mpfr_add(t, t, z, MPFR_RNDN);
    mpfr_div_ui(z, t, 2, MPFR_RNDN);
    mpfr_set_ui(a[i][0], 1, MPFR_RNDN);
    for (int k = 1; k < n; ++k) mpfr_mul(a[i][k], a[i][k - 1], z, MPFR_RNDN);
    tail_quotient(a[i][n], z, base_log);
  }
  for (int k = 0; k < n; ++k) {  // Gauss-Jordan elimination; the nodes are distinct
    for (int i = 0; i < n; ++i) {
      if (i == k) continue;
      mpfr_div(t, a[i][k], a[k][k], MPFR_RNDN);
      for (int c = k; c <= n; ++c) {
        mpfr_mul(z, t, a[k][c], MPFR_RNDN);
        mpfr_sub(a[i][c], a[i][c], z, MPFR_RNDN);
      }
    }
  }
  for (int k = 0; k < n; ++k) {
    mpfr_div(t, a[k][n], a[k][k], MPFR_RNDN);
    coef[k] = mpfr_get_d(t, MPFR_RNDN);
  }
  mpfr_set_zero(worst, 1);
  mpfr_set_zero(worst_rel, 1);
  constexpr int points = 100000;
  for (int i = 0; i <= points; ++i) {
    mpfr_sub(z, zmax, zmin, MPFR_RNDN);
    mpfr_mul_ui(z, z, static_cast<unsigned long>(i), MPFR_RNDN);
    mpfr_div_ui(z, z, points, MPFR_RNDN);
    mpfr_add(z, z, zmin, MPFR_RNDN);
    mpfr_set_d(t, coef[n - 1], MPFR_RNDN);  // the rounded polynomial, exactly
    for (int k = n - 2; k >= 0; --k) {
      mpfr_mul(t, t, z, MPFR_RNDN);
      mpfr_add_d(t, t, coef[k], MPFR_RNDN);
    }
    mpfr_t g;
    mpfr_init2(g, wide);
    tail_quotient(g, z, base_log);
    mpfr_sub(t, t, g, MPFR_RNDN);
    mpfr_abs(t, t, MPFR_RNDN);
    mpfr_max(worst_rel, worst_rel, t, MPFR_RNDN);
    mpfr_mul(t, t, z, MPFR_RNDN);
    mpfr_mul(t, t, z, MPFR_RNDN);
    mpfr_max(worst, worst, t, MPFR_RNDN);
    mpfr_clear(g);
  }
  std::printf("// %s: z from %a to %a; largest error %a (%a times z^2)\n", name, mpfr_get_d(zmin, MPFR_RNDN),
              mpfr_get_d(zmax, MPFR_RNDN), mpfr_get_d(worst, MPFR_RNDU), mpfr_get_d(worst_rel, MPFR_RNDU));

  for (auto& row : a)
    for (auto& e : row) mpfr_clear(e);
  mpfr_clears(z, t, pi, worst, worst_rel, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace

int main() {
  mpfr_t v, r, c;
  mpfr_init2(v, wide);
  mpfr_init2(r, 24);
  mpfr_init2(c, wide);

  std::printf("// Generated by tools/gen_ieee_tables.cpp (MPFR); do not edit by hand.\n");
  std::printf("#include \"platform/math/detail/ieee_tables.h\"\n\nnamespace platform::tables {\n\n");

  mpfr_t ten;
  mpfr_init2(ten, wide);
  mpfr_set_ui(ten, 10, MPFR_RNDN);
  mpfr_log(ten, ten, MPFR_RNDN);

  // The logarithms' table: ln2.hi is a multiple of 2^-42, log10_2.hi of
  // 2^-43 (42 bits each, below).
  mpfr_t one, zmin, zmax;
  mpfr_inits2(wide, one, zmin, zmax, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_ui(one, 1, MPFR_RNDN);
  mpfr_set_zero(zmin, 1);
  mpfr_set_zero(zmax, 1);
  fill_quick_table(one, 42, zmin, zmax, quick_kept[0]);
  fill_quick_table(ten, 43, zmin, zmax, quick_kept[1]);
  double tails[2][5];
  print_tail("ln_lg_tail, ln lane", one, zmin, zmax, tails[0]);
  print_tail("ln_lg_tail, lg lane", ten, zmin, zmax, tails[1]);
  // Both bases side by side, base e then base 10, for ln, lg and both of one
  // argument at once; the two bases have the same r.
  std::printf("const quick_log_entry quick_log_table[257] = {\n");
  for (int j = 0; j <= 256; ++j) {
    const quick_values& l = quick_kept[0][j];
    const quick_values& g = quick_kept[1][j];
    if (l.r != g.r) return 1;
    std::printf("    {%a, {%a, %a}, {%a, %a}},\n", l.r, l.hi, g.hi, l.lo, g.lo);
  }
  std::printf("};\n\n");
  std::printf("const lane_pair ln_lg_tail[5] = {");
  for (int k = 0; k < 5; ++k) std::printf("{%a, %a}%s", tails[0][k], tails[1][k], k < 4 ? ", " : "};\n\n");
  std::printf("constinit const exponent_table exponents = make_exponent_table();  // no MPFR needed\n\n");
  mpfr_clears(one, zmin, zmax, static_cast<mpfr_ptr>(nullptr));

  // Power: 2^(j/256) as hi + lo.
  std::printf("const dd::pair exp2_table[256] = {\n");
  for (int j = 0; j < 256; ++j) {
    mpfr_set_ui(v, static_cast<unsigned long>(j), MPFR_RNDN);
    mpfr_div_ui(v, v, 256, MPFR_RNDN);
    mpfr_exp2(v, v, MPFR_RNDN);
    std::printf("    ");
    print_pair(v, 53, ",\n");
  }
  std::printf("};\n\n");

  mpfr_const_log2(v, MPFR_RNDN);
  double ln2[2], log10_2[2], log10e[2], log10e_short[2];
  split_pair(v, 42, ln2);  // hi of 42 bits: e * hi is exact for |e| < 2^11
  mpfr_div_ui(v, v, 256, MPFR_RNDN);
  std::printf("const dd::pair ln2_256 = ");  // hi of 34 bits: n * hi is exact for |n| < 2^19
  print_pair(v, 34, ";\n");
  mpfr_const_log2(v, MPFR_RNDN);
  mpfr_div(v, v, ten, MPFR_RNDN);
  split_pair(v, 42, log10_2);  // hi of 42 bits, as ln2
  mpfr_div_ui(v, v, 256, MPFR_RNDN);
  std::printf("const dd::pair log10_2_256 = ");  // hi of 34 bits, as ln2_256
  print_pair(v, 34, ";\n");
  std::printf("const dd::pair ln10 = ");
  print_pair(ten, 53, ";\n");
  mpfr_ui_div(v, 1, ten, MPFR_RNDN);
  std::printf("const dd::pair log10e = ");
  print_pair(v, 53, ";\n", log10e);
  std::printf("const dd::pair log10e_short = ");  // hi of 8 bits: z * hi is exact
  print_pair(v, 8, ";\n", log10e_short);
  // ln 2 and log10(2), and the factors of ln and lg of one argument at once,
  // base e then base 10.
  std::printf("const lane_pair ln_lg_log2_hi = {%a, %a};\n", ln2[0], log10_2[0]);
  std::printf("const lane_pair ln_lg_log2_lo = {%a, %a};\n", ln2[1], log10_2[1]);
  std::printf("const lane_pair ln_lg_zh = {0x1p+0, %a};\n", log10e_short[0]);
  std::printf("const lane_pair ln_lg_zh_lo = {0x0p+0, %a};\n", log10e_short[1]);
  std::printf("const lane_pair ln_lg_zl = {0x1p+0, %a};\n", log10e[0]);
  std::printf("\n}  // namespace platform::tables\n");

  mpfr_clear(v);
  mpfr_clear(r);
  mpfr_clear(c);
  mpfr_clear(ten);
  return 0;
}
