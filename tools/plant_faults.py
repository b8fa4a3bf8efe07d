#!/usr/bin/env python3
"""Plants faults in src/ one at a time and tells which ones the test suite catches.

A developer tool: nothing in CI or the tests runs it. Each fault below is one
small edit of the kind a careful reviewer plants (an off-by-one, a comparison
flipped or made non-strict, a constant moved, a flush dropped, a special case
lost, a fast path stretched past its bound, a carry dropped, an operand order
changed, a return value ignored). For each fault the script checks that the
original text occurs exactly once in its file, applies the edit, rebuilds
incrementally (`cmake --build --preset release`) and runs the suite
(`ctest --preset release -j2 --stop-on-failure --timeout 120`). A failing test
kills the fault; a fault that does not compile counts as "did not build",
neither killed nor survived. The file is always put back as it was, also on
Ctrl-C or SIGTERM, and the script refuses to start while src/ has changes of
its own, so it never leaves src/ modified.

A fault that no input can tell from the original is marked equivalent in the
list, with the reason; the kill ratio leaves those out.

Usage (from anywhere in the worktree, after one full `cmake --workflow --preset
release`; build with ccache and 2 jobs, as the README asks):

    tools/plant_faults.py --list                 # the faults, one a line
    tools/plant_faults.py                        # all of them (about a minute each)
    tools/plant_faults.py mt-floor-decade rt-quick-reach   # a subset by id
    tools/plant_faults.py --kind off-by-one      # a subset by kind
    tools/plant_faults.py --report faults.tsv    # also write the results as a table

At the end the build is brought back to the unmodified sources (one more
incremental build), unless --no-rebuild.
"""

import argparse
import os
import signal
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


@dataclass(frozen=True)
class Fault:
    id: str
    file: str  # under src/
    original: str
    replacement: str
    description: str
    kind: str
    equivalent: str = ""  # why no input can tell it from the original, when none can


KINDS = (
    "off-by-one",
    "comparison",
    "constant",
    "flush",
    "special-case",
    "fast-path",
    "carry",
    "operand-order",
    "return-value",
)

F = Fault
FAULTS = [
    # --- platform: number text ---
    F("nt-round-carry", "platform/text/number_text.cpp",
      "  s[0] = '1';\n  return true;",
      "  s[0] = '1';\n  return false;",
      "a carry out of the kept digits no longer raises the exponent", "carry"),
    F("nt-keep-half", "platform/text/number_text.cpp",
      "if (d.digits[count] >= '5' && round_half_up(k.buf, count))",
      "if (d.digits[count] > '5' && round_half_up(k.buf, count))",
      "a dropped 5 no longer rounds the kept digits up", "comparison"),
    F("nt-general-form", "platform/text/number_text.cpp",
      "if (k.x < -4 || k.x >= precision) return",
      "if (k.x <= -4 || k.x >= precision) return",
      "%g takes the exponent form from 1e-4 on, one decade early", "comparison"),
    F("nt-fixed-digits", "platform/text/number_text.cpp",
      "keep(d, d.exp10 + 1 + precision)",
      "keep(d, d.exp10 + precision)",
      "%f keeps one digit too few before rounding", "off-by-one"),
    F("nt-int-sign", "platform/text/number_text.cpp",
      "if (v < 0) *out++ = '-';",
      "if (v < -1) *out++ = '-';",
      "%ld loses the sign of -1", "off-by-one"),
    F("nt-indefinite-sign", "platform/text/number_text.cpp",
      "else if (bits == indefinite_bits)",
      "else if ((bits & ~sign_bit) == (indefinite_bits & ~sign_bit))",
      "the positive default NaN is written as 1#IND", "special-case"),
    F("nt-scientific-half", "platform/text/number_text.cpp",
      "if (text[18] >= '5' && round_half_up(d.digits, 17)) ++d.exp10;",
      "if (text[18] > '5' && round_half_up(d.digits, 17)) ++d.exp10;",
      "the long expansion's 18th digit 5 no longer rounds up", "comparison"),
    F("ld-half", "platform/text/detail/leading_digits.cpp",
      "std::uint64_t d = p.whole + (p.fraction >= p.half ? 1 : 0);",
      "std::uint64_t d = p.whole + (p.fraction > p.half ? 1 : 0);",
      "an exact half after the 17th digit rounds down", "comparison"),
    F("ld-carry", "platform/text/detail/leading_digits.cpp",
      "    d = ten16;\n    ++x;",
      "    d = ten16;",
      "a carry into an 18th digit keeps the old exponent", "carry"),
    F("ld-decade", "platform/text/detail/leading_digits.cpp",
      "x += (bits << 1) >= decades.at[x + 1 - decade_min] ? 1 : 0;",
      "x += (bits << 1) > decades.at[x + 1 - decade_min] ? 1 : 0;",
      "a power of ten takes the decade below in the 17-digit reduction", "comparison"),
    F("qe-carry", "platform/text/detail/quick_exp_text.h",
      "const std::int64_t x = s.x0 + above + static_cast<std::int64_t>((lead + ((1 << c) - power_of_ten(n - 3))) >> c);",
      "const std::int64_t x = s.x0 + above + static_cast<std::int64_t>((lead + ((1 << c) - power_of_ten(n - 3))) >> (c + 1));",
      "a carry into a new leading digit in the quick exponent form keeps the exponent", "carry"),
    F("qe-decade", "platform/text/detail/quick_exp_text.h",
      "const std::int64_t above = magnitude >= s.decade ? 1 : 0;",
      "const std::int64_t above = magnitude > s.decade ? 1 : 0;",
      "a value at its decade's lower bound takes the decade below in the quick exponent form", "comparison",
      "scaled for the decade below, such a value gives T in [10^n, 10^n + 1): the carry's lead, written as "
      "1.000... with the exponent one up, the same text; QuickExpText.DecadesAndCarries checks every decade's "
      "bound in the table's range, both signs, both precisions, and passes with the fault"),
    F("qe-doubt", "platform/text/detail/quick_exp_text.h",
      "if (rest + doubt_below < doubt_below + doubt_above) return nullptr;",
      "if (rest + doubt_below < doubt_below) return nullptr;",
      "the quick exponent form decides fractions just above a whole number that it cannot tell", "fast-path"),
    F("qe-doubt-below", "platform/text/detail/quick_exp_text.h",
      "if (rest + doubt_below < doubt_below + doubt_above) return nullptr;",
      "if (rest < doubt_above) return nullptr;",
      "the quick exponent form decides fractions just below a whole number that its truncated scale cannot tell",
      "fast-path"),
    # --- platform: decimal scaling and scanner ---
    F("ds-tie-even", "platform/decimal/decimal_scale.cpp",
      "(p.fraction == p.half && (!p.tie || (p.whole & 1) != 0))",
      "(p.fraction == p.half && (!p.tie || true))",
      "an exact tie of the 128-bit scaling rounds up, not to even", "special-case"),
    F("sp-doubt", "platform/decimal/scaled_product.h",
      "r.in_doubt = !exact && r.fraction == half - 1 && middle == ~std::uint64_t{0};",
      "r.in_doubt = !exact && r.fraction == half - 1 && middle == ~std::uint64_t{0} && lower.lo == 0;",
      "the scaled product decides products just below a half that it cannot tell", "fast-path"),
    F("sp-tie", "platform/decimal/scaled_product.h",
      "r.tie = exact && r.fraction == half && middle == 0 && lower.lo == 0;",
      "r.tie = exact && r.fraction == half && middle == 0;",
      "a product just above a half counts as a tie of the scaled product", "special-case"),
    F("sp-lazy", "platform/decimal/scaled_product.h",
      "if (r.fraction == half - 1 || r.fraction == half) {",
      "if (r.fraction == half - 1) {",
      "the scaled product at the half never looks below it (no tie, no carry)", "special-case"),
    F("db-leading-zero", "platform/scan/decimal_scan.cpp",
      "    if (d == 0) {\n      if (after_point) --point_shift_;\n      return;",
      "    if (d == 0) {\n      return;",
      "zeros right after the point before the first digit no longer move the point (long tokens)", "special-case"),
    F("db-sticky", "platform/scan/decimal_scan.cpp",
      "  } else if (d != 0) {\n    dropped_nonzero_ = true;",
      "  } else if (d > 1) {\n    dropped_nonzero_ = true;",
      "a dropped digit 1 past the kept 800 no longer counts as nonzero", "comparison"),
    F("db-exact19", "platform/scan/decimal_scan.cpp",
      "if (kept_ <= 19) {",
      "if (kept_ <= 20) {",
      "a 20-digit significand takes the 64-bit path and overflows", "off-by-one"),
    F("sd-exp-sign", "platform/scan/decimal_scan.h",
      "if (r.peek(1) == '-') b.set_exponent_negative();",
      "if (r.peek(e) == '-') b.set_exponent_negative();",
      "the exponent's minus sign is looked for one byte too far", "off-by-one"),
    F("sd-lone-point", "platform/scan/decimal_scan.h",
      "    int d = r.peek(k + 1);\n    if (!(d >= '0' && d <= '9')) return false;",
      "    int d = r.peek(k + 1);\n    if (d < 0) return false;",
      "a point that no digit follows reads as a number", "special-case"),
    F("db-exponent-clamp", "platform/scan/decimal_scan.cpp",
      "  if (e < -100000) e = -100000;",
      "  if (e < -300) e = -300;",
      "the complete scan clamps the exponent inside the range of doubles", "constant"),
    F("st-quick-reach", "platform/scan/decimal_scan_text.h",
      "  if (end - p < common_token_reach) return scan_undecided;",
      "  if (end - p < common_token_reach - 8) return scan_undecided;",
      "the quick path runs with fewer bytes than it may read", "fast-path"),
    F("st-significant", "platform/scan/decimal_scan_text.h",
      "    if (digits > 19) {",
      "    if (digits > 20) {",
      "the quick path takes 20 significant digits into 64 bits", "off-by-one"),
    F("st-exp-digits", "platform/scan/decimal_scan_text.h",
      "      if (non_digits == 0) return scan_undecided;  // more than quick_exponent_digits\n",
      "",
      "the quick path reads an exponent of eight digits or more as its first eight", "special-case"),
    F("st-exact-powers", "platform/scan/detail/scan_text_steps.h",
      "  } else if (known == short_significand && q >= -22 && q <= 22) {",
      "  } else if (known == short_significand && q >= -23 && q <= 23) {",
      "the printed %.6e shape divides or multiplies by the inexact 1e23", "constant"),
    F("st-scale-sign", "platform/scan/detail/scan_text_steps.h",
      "  out = negative ? -v : v;\n  return true;",
      "  out = negative && v != 0 ? -v : v;\n  return true;",
      "the scaling step loses the sign of a zero", "special-case"),
    F("st-printed-fit", "platform/scan/decimal_scan_text.h",
      "    if (first > scaled_fits[k]) return scan_undecided;\n",
      "",
      "the printed 17-digit shape takes digits beyond 64 bits", "special-case"),
    F("st-printed-exponent", "platform/scan/decimal_scan_text.h",
      "    if (((c >> (8 * k)) & 0xDF) == ('e' ^ '0')) return scan_undecided;  // e or E, as digit words hold them\n",
      "",
      "the 17-digit printed shape ignores an exponent after it", "special-case"),
    F("st-point-alone", "platform/scan/decimal_scan_text.h",
      "    if (point == first && fraction == 0) return 0;  // a point without a digit\n",
      "",
      "a point without a digit reads as a number in the quick path", "special-case"),
    # --- platform: file reader, answers, console, key wait, text writer ---
    F("fr-peek", "platform/files/file_reader.h",
      "if (pos_ + ahead >= end_ && !fill(ahead + 1)) return -1;",
      "if (pos_ + ahead >= end_ && !fill(ahead)) return -1;",
      "peek refills one byte short and reads past the buffered bytes", "off-by-one"),
    F("fr-compact", "platform/files/file_reader.cpp",
      "if (end_ + need > buffer_size || buffer_size - end_ < read_block) {",
      "if (end_ + need > buffer_size) {",
      "the unread bytes are not moved to the front when no block fits (reads of odd sizes)", "special-case",
      "only the sizes of the reads change: fill() still reads while fewer than `need` bytes are "
      "buffered, into the room behind them, so the bytes handed out are the same"),
    F("ans-flush", "platform/console/answers.cpp",
      "  std::fflush(stdout);  // the prompt is on the screen before the program waits\n",
      "",
      "the prompt is not flushed before an answer is read", "flush"),
    F("ans-quote-cr", "platform/console/answers.cpp",
      "if (c < 0 || c == '\\n' || c == '\\r') return 0;",
      "if (c < 0 || c == '\\n') return 0;",
      "the search for a closing quote runs past a carriage return", "special-case"),
    F("ans-minus", "platform/console/answers.cpp",
      "bool negative = in.peek() == '-';",
      "bool negative = in.peek(k) == '-';",
      "the sign of an integer answer is looked for after it", "off-by-one"),
    F("ans-int-clamp", "platform/console/answers.cpp",
      "value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);",
      "value = static_cast<int>(v);",
      "an integer answer beyond int wraps around", "special-case"),
    F("ans-name-cap", "platform/console/answers.cpp",
      "if (n + 1 < cap) {",
      "if (n < cap) {",
      "a name one character too long fills the buffer without its terminating zero", "off-by-one"),
    F("ans-closing-quote", "platform/console/answers.cpp",
      "  if (closing > 0) in.advance();  // the closing quote\n",
      "",
      "the closing quote of a quoted name stays for the next answer", "off-by-one"),
    F("con-written", "platform/console/console.cpp",
      "bool console_written() { return std::fflush(stdout) == 0 && std::ferror(stdout) == 0; }",
      "bool console_written() { std::fflush(stdout); return true; }",
      "a console write that failed is not seen", "return-value"),
    F("kw-drain", "platform/console/key_wait_posix.cpp",
      "if (read(fd, &c, 1) == 1 && c == 0x1b) drain_sequence(fd);",
      "if (read(fd, &c, 1) == 1 && c == 0x9b) drain_sequence(fd);",
      "a function key is taken to start with the 8-bit CSI, not ESC: the rest of its sequence is left for the shell", "constant"),
    F("kw-pause", "platform/console/key_wait_posix.cpp",
      "while (poll(&p, 1, 30) > 0 && (p.revents & POLLIN)) {",
      "while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {",
      "the rest of a function key is drained only if it has already arrived", "constant"),
    F("tw-close-flush", "platform/files/text_writer.cpp",
      "  if (file_ == nullptr) return false;\n  flush_buffer();",
      "  if (file_ == nullptr) return false;",
      "closing a file drops what is still in the buffer", "flush"),
    F("tw-close-result", "platform/files/text_writer.cpp",
      "  file_ = nullptr;\n  return !failed_;",
      "  file_ = nullptr;\n  return true;",
      "a failed write or close is not reported", "return-value"),
    F("tw-block-rest", "platform/files/text_writer.cpp",
      "  used_ -= buffer_size;\n  std::memcpy(buf_, buf_ + buffer_size, used_);",
      "  used_ -= buffer_size;",
      "the bytes run on past a written block are not moved to the front", "special-case"),
    # --- platform: logarithms and power ---
    F("im-pow10-near0", "platform/math/ieee_math.cpp",
      "if (y < 0x1p-60 && y > -0x1p-60) return {1, phase::special_value};",
      "if (y < 0x1p-50 && y > -0x1p-50) return {1, phase::special_value};",
      "10^y is taken as 1 for |y| up to 2^-50", "constant"),
    F("im-pow10-overflow", "platform/math/ieee_math.cpp",
      "if (y > 308.3) return {infinity, phase::special_value};",
      "if (y > 308.2) return {infinity, phase::special_value};",
      "10^y overflows a little early", "constant"),
    F("im-pow10-exact", "platform/math/ieee_math.cpp",
      "if (y == 23) return {1e23, phase::exact_case};",
      "if (y == 22) return {1e23, phase::exact_case};",
      "10^23, a tie, misses its exact case", "off-by-one"),
    F("aq-skip-double-double", "platform/math/ieee_math.cpp",
      "  if (double_double::ln(x, out.value)) return {out.value, phase::double_double};",
      "",
      "ln's out-of-line entry skips the double-double phase", "fast-path"),
    F("aq-pair-next-to-1", "platform/math/ieee_math.cpp",
      "    if (!quick::ln_near1(x, out.ln.value)) out.ln = ln_outcome(x);",
      "    out.ln = ln_outcome(x);",
      "ln_and_lg next to 1 skips the quick series about 1", "fast-path"),
    F("ql-near1-range", "platform/math/detail/quick_log.h",
      "constexpr std::uint64_t high = 0x3FF0080000000000u;  // 1 + 2^-9",
      "constexpr std::uint64_t high = 0x3FF0100000000000u;  // 1 + 2^-9",
      "the quick logarithms' range next to 1 stretched to 1 + 2^-8", "fast-path"),
    F("ql-abs-bound", "platform/math/detail/quick_log.h",
      "constexpr double abs_bound = 0x1p-67;",
      "constexpr double abs_bound = 0x1p-72;",
      "the quick logarithms trust a smaller error than they make", "constant"),
    F("al-bound", "platform/math/detail/accurate/accurate_log.cpp",
      "constexpr double bound = 0x1p-68;",
      "constexpr double bound = 0x1p-80;",
      "the double-double logarithms trust a smaller error than they make", "constant"),
    F("lr-subnormal", "platform/math/detail/accurate/accurate_log.cpp",
      "const double de = tables::exponents.e[a.field] - (subnormal ? 54 : 0);",
      "const double de = tables::exponents.e[a.field] - (subnormal ? 53 : 0);",
      "the double-double logarithms scale a subnormal by the wrong power of two", "off-by-one"),
    F("em-error", "platform/math/detail/accurate/exact_math.cpp",
      "constexpr std::uint32_t error_ulps = std::uint32_t{1} << 24;",
      "constexpr std::uint32_t error_ulps = std::uint32_t{1} << 2;",
      "the exact path trusts a smaller error than its series make", "constant",
      "in practice: the bound only matters for a value within some 2^-150 of a rounding boundary at the "
      "first precision (160 bits); the published hardest doubles of ln, log10 and 10^y, from searches over "
      "the whole range, lie about 2^-120 from one, so no double is known to tell (not a proof)"),
    F("em-subnormal", "platform/math/detail/accurate/exact_math.cpp",
      "    e = -54;",
      "    e = -53;",
      "the exact path scales a subnormal by the wrong power of two", "off-by-one"),
    # --- tables ---
    F("rt-one-space", "tables/read_table.cpp",
      "return static_cast<unsigned char>(p[1]) > ' ' && platform::is_space",
      "return static_cast<unsigned char>(p[1]) >= ' ' && platform::is_space",
      "two blanks in a row pass as one white-space byte before a number", "comparison"),
    F("rt-sure-pairs", "tables/read_table.cpp",
      "const std::ptrdiff_t sure = (end - p - look_ahead) / pair_reach + 1;",
      "const std::ptrdiff_t sure = (end - p - look_ahead) / pair_reach + 2;",
      "one quick pair too many per block runs past the look-ahead", "fast-path"),
    F("rt-cap", "tables/read_table.cpp",
      "    if (stop || n >= max_points) break;",
      "    if (stop || n > max_points) break;",
      "a file of more than 200,000 pairs is read one pair past the table", "off-by-one"),
    F("rt-odd-amplitude", "tables/read_table.cpp",
      "    if (!read_number(in, t.freq[n])) break;\n    read_number(in, t.amp[n]);",
      "    if (!read_number(in, t.freq[n])) break;\n    if (!read_number(in, t.amp[n])) break;",
      "a last frequency without an amplitude is dropped", "special-case"),
    F("il-trunc", "tables/intlog.cpp",
      "(std::isfinite(q) ? std::trunc(q) : 0.0) + 2.0;",
      "(std::isfinite(q) ? std::floor(q) : 0.0) + 2.0;",
      "a negative quotient is rounded down, not toward zero", "special-case"),
    F("il-cap", "tables/intlog.cpp",
      "  if (points > max_points) {",
      "  if (points >= max_points) {",
      "a grid of exactly 200,000 points is refused", "comparison"),
    F("il-own-point", "tables/intlog.cpp",
      "        const double amp = x < f[j] ? law.at(j - 1, x) : a[j];",
      "        const double amp = x <= f[j] ? law.at(j - 1, x) : a[j];",
      "a grid point on an input point takes the power law, not the point's amplitude", "comparison"),
    F("il-overwrite", "tables/intlog.cpp",
      "if (to_f == f && i >= j) {",
      "if (to_f == f && i > j) {",
      "a grid point overwrites the input point it matched while that point is still read", "off-by-one"),
    F("il-beyond-zero", "tables/intlog.cpp",
      "    if (i > 0) {  // grid point 0 untouched keeps f[0] and a[0]",
      "    if (i > 1) {  // grid point 0 untouched keeps f[0] and a[0]",
      "grid point 1 beyond the table keeps the input point's values", "off-by-one"),
    F("il-law-order", "tables/intlog.cpp",
      "    const double d = platform::sub(lx, f0_.lg);\n    const double s = platform::mul(slope_, d);\n"
      "    const double e = platform::add(s, a0_.lg);",
      "    const double s = platform::mul(slope_, lx);\n"
      "    const double e = platform::sub(platform::add(s, a0_.lg), platform::mul(slope_, f0_.lg));",
      "the power law's exponent summed in another order", "operand-order"),
    F("il-at-fa", "tables/intlog.cpp",
      "    if (x >= fa) {",
      "    if (x > fa) {",
      "grid points at fa (a step of 0, a falling grid) are left untouched", "comparison"),
    F("il-nan-searched", "tables/intlog.cpp",
      "    if (x >= fa) {",
      "    if (!(x < fa)) {",
      "a NaN grid point is searched and runs the search past the table", "special-case"),
    F("rd-choice", "tables/resampling_dialogue.cpp",
      "if (!platform::read_int(choice) || choice != 1) return;",
      "if (!platform::read_int(choice) || choice < 1) return;",
      "answers above 1 also resample", "comparison"),
    # --- product ---
    F("mt-floor-decade", "product/mult_tables.cpp",
      "constexpr double amplitude_floor = 1e-50;",
      "constexpr double amplitude_floor = 1e-49;",
      "the amplitude guard moved up a decade", "constant"),
    F("mt-floor-equal", "product/mult_tables.cpp",
      "if (!(std::fabs(ae) > amplitude_floor)) continue;",
      "if (!(std::fabs(ae) >= amplitude_floor)) continue;",
      "an amplitude of exactly 1e-50 forms a product", "comparison"),
    F("mt-interpolation", "product/mult_tables.cpp",
      "const double r = add(mul(sub(1, t), ar[j]), mul(t, ar[j + 1]));",
      "const double r = add(ar[j], mul(t, sub(ar[j + 1], ar[j])));",
      "the interpolation formed in another order", "operand-order"),
    F("mt-start", "product/mult_tables.cpp",
      "    ++k;\n    s = j;",
      "    ++k;\n    s = j + 1;",
      "the next search starts past the response point just matched", "off-by-one"),
    F("mt-product-order", "product/mult_tables.cpp",
      "      p = mul(r, ae);",
      "      p = mul(ae, r);",
      "the interpolated product's operands swapped", "operand-order",
      "IEEE multiplication is commutative; only two NaN operands could tell the order by the payload that "
      "passes, and the excitation amplitude is never a NaN here (a NaN amplitude is passed over before)"),
    F("ms-tolerance", "product/match_search.h",
      "return std::fabs(fr - fe) < tolerance;",
      "return std::fabs(fr - fe) <= tolerance;",
      "a difference of exactly the tolerance matches", "comparison"),
    F("ms-inline-steps", "product/match_search.h",
      "      if (within_tolerance(fr[1], fe)) return {start + 1, true};\n",
      "",
      "the inline steps skip the tolerance test of the next point", "special-case"),
    F("ms-removed", "product/match_search.cpp",
      "for (; removed_below < start; ++removed_below) {",
      "for (; removed_below <= start; ++removed_below) {",
      "the index drops the start index's own interval", "off-by-one",
      "find's inline steps test the start index itself (tolerance and enclosure) before the index is "
      "asked, and with fewer than two points after the start no index is asked at all: the start index's "
      "own interval never decides a search"),
    F("ms-gallop-floor", "product/match_search.cpp",
      "    if (lo == floor && holds(lo)) return lo;\n",
      "",
      "the tolerance bound's search misses a bound at the lowest double", "special-case",
      "the tolerance test holds at -max only for a response frequency of -max itself (doubles there lie 2^971 "
      "apart), and then the guess is already the floor and the bisection returns it too; mirrored for +max"),
    F("ms-enclosure", "product/match_search.cpp",
      "return j < r.last && r.freq[j] < fe && fe < r.freq[j + 1];",
      "return j < r.last && r.freq[j] < fe && fe <= r.freq[j + 1];",
      "the enclosure test takes its upper point in", "comparison"),
    F("sb-threshold", "product/simplify_breakpoints.cpp",
      "differ = std::fabs(platform::sub(e1, e2)) > 0.1;",
      "differ = std::fabs(platform::sub(e1, e2)) >= 0.1;",
      "a slope change of exactly 0.1 selects the point", "comparison"),
    F("sb-margin", "product/simplify_breakpoints.cpp",
      "const double margin = (std::fabs(s1) + std::fabs(s2) + d) * 0x1p-15 + 0x1p-50;",
      "const double margin = (std::fabs(s1) + std::fabs(s2) + d) * 0x1p-24 + 0x1p-50;",
      "the slope estimates decide differences closer to 0.1 than their error", "fast-path"),
    F("sb-near1-both", "product/simplify_breakpoints.cpp",
      "if (platform::next_to_one(ra) && platform::next_to_one(rf)) {",
      "if (platform::next_to_one(ra) || platform::next_to_one(rf)) {",
      "the slope estimate's series used when only one ratio is next to 1", "comparison"),
    F("sb-closing-index", "product/simplify_breakpoints.cpp",
      "const std::int32_t c = lastb - 1;",
      "const std::int32_t c = lastb;",
      "the closing point is entry lastb, not lastb - 1", "off-by-one"),
    F("sb-closing-equal", "product/simplify_breakpoints.cpp",
      "if (pf[c] >= pf[c - 1] && pf[c] > 0.0) put_point(out, pf[c], pa[c]);",
      "if (pf[c] > pf[c - 1] && pf[c] > 0.0) put_point(out, pf[c], pa[c]);",
      "a closing point at its predecessor's frequency is not written", "comparison"),
    F("sb-first-message", "product/simplify_breakpoints.cpp",
      "  if (bad_amplitude(pa[0])) platform::say(amplitude_error);\n",
      "",
      "the first point's amplitude is not tested", "special-case"),
    F("sb-interior-from", "product/simplify_breakpoints.cpp",
      "  if (lastb > 1) {",
      "  if (lastb > 2) {",
      "a table of three excitation points gets no interior point", "off-by-one"),
    F("sb-message-order", "product/simplify_breakpoints.cpp",
      "      if (pf[i] >= pf[i - 1] && pf[i] > 0.0) put_point(out, pf[i], pa[i]);\n"
      "      if (bad_amplitude(pa[i])) platform::say(amplitude_error);",
      "      if (bad_amplitude(pa[i])) platform::say(amplitude_error);\n"
      "      if (pf[i] >= pf[i - 1] && pf[i] > 0.0) put_point(out, pf[i], pa[i]);",
      "the amplitude message comes before its point's line", "operand-order"),
    F("bs-choice", "product/breakpoint_step.cpp",
      "if (!platform::read_int(choice) || choice != 1) return true;",
      "if (!platform::read_int(choice) || choice == 2) return true;",
      "answers other than 1 and 2 also write breakpoints", "special-case"),
    F("bs-close-result", "product/breakpoint_step.cpp",
      "  if (!slot.close()) {\n    report(\"Failed to write file: \"",
      "  if (slot.close() && false) {\n    report(\"Failed to write file: \"",
      "a failed write of the breakpoint file is not reported", "return-value"),
    # --- the run driver ---
    F("v-point-count", "vantor.cpp",
      ".integer(static_cast<long long>(t.last) + 1)",
      ".integer(static_cast<long long>(t.last))",
      "the statistics count one point too few", "off-by-one"),
    F("v-exit-status", "vantor.cpp",
      "  if (!breakpoint_step(product, excitation, output_name, name_size, output_slot, keep)) failed = true;",
      "  breakpoint_step(product, excitation, output_name, name_size, output_slot, keep);",
      "a breakpoint step that failed ends the run with status 0", "return-value"),
    F("v-product-kept", "vantor.cpp",
      "  std::memcpy(product_name, output_name, name_size);\n",
      "",
      "the product file's name is not kept from the breakpoint file", "special-case"),
    F("v-stop-prompt", "vantor.cpp",
      "int stopped() {\n  say(press_any_key);",
      "int stopped() {",
      "a stopped run waits for the key without its prompt", "special-case"),
    F("v-large-threshold", "vantor.cpp",
      "platform::file_bytes(second_name) >= large_input_bytes) {",
      "platform::file_bytes(second_name) > large_input_bytes) {",
      "inputs of exactly 2 MiB together keep small pages", "comparison",
      "the pages only change where the tables' memory comes from, never a byte the run writes"),
]


class Stop(Exception):
    pass


def on_signal(signum, frame):
    raise Stop(f"signal {signum}")


def run(cmd, log, timeout=None):
    with open(log, "w") as out:
        try:
            return subprocess.run(cmd, cwd=ROOT, stdout=out, stderr=subprocess.STDOUT, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            return -1


def src_is_clean():
    r = subprocess.run(["git", "status", "--porcelain", "--", "src"], cwd=ROOT, capture_output=True, text=True)
    return r.returncode == 0 and r.stdout.strip() == ""


def try_fault(f, logdir):
    path = ROOT / "src" / f.file
    original = path.read_bytes()
    text = original.decode()
    count = text.count(f.original)
    if count != 1:
        return f"bad text ({count} matches)", 0.0
    start = time.monotonic()
    try:
        path.write_bytes(text.replace(f.original, f.replacement).encode())
        if run(["cmake", "--build", "--preset", "release"], logdir / f"{f.id}.build.log", timeout=1800) != 0:
            return "did not build", time.monotonic() - start
        rc = run(["ctest", "--preset", "release", "-j2", "--stop-on-failure", "--timeout", "120"],
                 logdir / f"{f.id}.test.log", timeout=3600)
        return ("killed" if rc != 0 else "survived"), time.monotonic() - start
    finally:
        # Put back with the stopping signals held, so that a second Ctrl-C
        # cannot cut the restore short.
        held = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT, signal.SIGTERM, signal.SIGHUP})
        path.write_bytes(original)
        signal.pthread_sigmask(signal.SIG_SETMASK, held)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("ids", nargs="*", help="fault ids to run (default: all)")
    ap.add_argument("--list", action="store_true", help="list the faults and stop")
    ap.add_argument("--kind", choices=KINDS, help="run only the faults of this kind")
    ap.add_argument("--report", help="also write the results to this file (tab-separated)")
    ap.add_argument("--logs", default="build/release/plant_faults", help="folder for the build and test logs")
    ap.add_argument("--no-rebuild", action="store_true", help="leave the build as the last fault left it")
    ap.add_argument("--summary", metavar="REPORT",
                    help="print the summary of an earlier --report with this list's equivalence notes, and stop")
    args = ap.parse_args()

    ids = [f.id for f in FAULTS]
    dup = {i for i in ids if ids.count(i) > 1}
    if dup:
        sys.exit(f"duplicate fault ids: {sorted(dup)}")
    chosen = FAULTS
    if args.ids:
        unknown = set(args.ids) - set(ids)
        if unknown:
            sys.exit(f"unknown fault ids: {sorted(unknown)}")
        chosen = [f for f in FAULTS if f.id in args.ids]
    if args.kind:
        chosen = [f for f in chosen if f.kind == args.kind]

    if args.summary:
        by_id = {f.id: f for f in FAULTS}
        results = []
        with open(args.summary) as report:
            next(report)
            for row in report:
                cells = row.rstrip("\n").split("\t")
                if cells[0] in by_id:
                    results.append((by_id[cells[0]], cells[3], float(cells[4])))
        summarize(results)
        return

    if args.list:
        for f in chosen:
            eq = "  [equivalent]" if f.equivalent else ""
            count = (ROOT / "src" / f.file).read_text().count(f.original)
            bad = "" if count == 1 else f"  [BAD TEXT: {count} matches]"
            print(f"{f.id:22} {f.kind:14} src/{f.file}: {f.description}{eq}{bad}")
        print(f"{len(chosen)} faults")
        return

    if not src_is_clean():
        sys.exit("src/ has changes of its own: commit or stash them first (the faults must apply to a clean tree)")
    # The machine's two cores are shared: two build jobs at most, through ccache.
    os.environ.setdefault("CMAKE_BUILD_PARALLEL_LEVEL", "2")
    logdir = ROOT / args.logs
    logdir.mkdir(parents=True, exist_ok=True)
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGHUP, on_signal)

    report = None
    if args.report:
        # Written as the faults go, so that a run cut short keeps what it found.
        report = open(args.report, "w", buffering=1)
        report.write("id\tkind\tfile\toutcome\tseconds\tdescription\tequivalent\n")

    results = []
    try:
        for n, f in enumerate(chosen, 1):
            outcome, secs = try_fault(f, logdir)
            results.append((f, outcome, secs))
            if report:
                report.write(f"{f.id}\t{f.kind}\tsrc/{f.file}\t{outcome}\t{secs:.0f}\t{f.description}\t{f.equivalent}\n")
            eq = " (marked equivalent)" if f.equivalent else ""
            print(f"[{n}/{len(chosen)}] {f.id:22} {outcome:16} {secs:6.0f} s{eq}", flush=True)
    except (KeyboardInterrupt, Stop) as e:
        print(f"\nstopped ({e or 'Ctrl-C'}); the file of the fault under way has been put back", flush=True)
    finally:
        if not src_is_clean():
            print("WARNING: src/ is not clean, see git status", file=sys.stderr)

    if not args.no_rebuild and results:
        run(["cmake", "--build", "--preset", "release"], logdir / "restore.build.log", timeout=1800)

    if report:
        report.close()
    summarize(results)


def summarize(results):
    print()
    print(f"{'id':22} {'kind':14} {'outcome':16} file")
    for f, outcome, _ in results:
        mark = " [equivalent]" if f.equivalent and outcome == "survived" else ""
        print(f"{f.id:22} {f.kind:14} {outcome:16} src/{f.file}{mark}")
    built = [r for r in results if r[1] in ("killed", "survived")]
    killed = [r for r in built if r[1] == "killed"]
    survived = [r for r in built if r[1] == "survived"]
    equivalent = [r for r in survived if r[0].equivalent]
    gaps = [r for r in survived if not r[0].equivalent]
    other = [r for r in results if r[1] not in ("killed", "survived")]
    print()
    print(f"faults {len(results)}, built {len(built)}, killed {len(killed)}, survived {len(survived)} "
          f"(equivalent {len(equivalent)}), did not build or bad text {len(other)}")
    counted = len(built) - len(equivalent)
    if counted > 0:
        print(f"kill ratio without equivalent ones: {len(killed)}/{counted} = {100.0 * len(killed) / counted:.1f}%")
    for f, _, _ in equivalent:
        print(f"  equivalent {f.id}: {f.equivalent}")
    for f, _, _ in gaps:
        print(f"  SURVIVED {f.id}: {f.description}")
    for f, outcome, _ in other:
        print(f"  {outcome}: {f.id}")


if __name__ == "__main__":
    main()
