// The product: which response value each excitation point takes, the lines
// of the product file and the entries of the product table.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "e2e/e2e_runner.h"
#include "indefinite_nan.h"
#include "own_file_name.h"
#include "platform/files/text_writer.h"
#include "product/product.h"

namespace {

// Static tables shared by every test: multiply refills them, and the tests read product after each
// call.
func_table response, excitation;
product_table product;

struct point {
  double f, a;
};

// last becomes the point count minus one, so an empty list gives -1. Entries past the new points
// keep whatever earlier calls left there.
void fill(func_table& t, const std::vector<point>& pts) {
  t.last = static_cast<std::int32_t>(pts.size()) - 1;
  for (std::size_t i = 0; i < pts.size(); ++i) t.freq[i] = pts[i].f, t.amp[i] = pts[i].a;
}

// Runs the product into a fresh product table and a temporary file.
std::string multiply(const std::vector<point>& resp, const std::vector<point>& exc) {
  fill(response, resp);
  fill(excitation, exc);
  // The product table is zeroed for each run. That is why WorkedExample can expect 0 at entry 5
  // after only five products.
  product = product_table{};
  // One static writer is reused by every call. It is opened and closed again each time, and the
  // file is removed once its text has been read.
  static platform::text_writer out;
  const std::string name = own_file_name("mult_tables_test.out");
  const char* path = name.c_str();
  EXPECT_TRUE(out.open(path));
  mult_tables(response, excitation, out, product);
  EXPECT_TRUE(out.close());
  std::string text = e2e::read_text_file(path);
  std::remove(path);
  return text;
}

// One file line is the frequency field, a space, the product field, a space and a newline.
std::string line(const char* f, const char* p) { return std::string(f) + " " + p + " \n"; }

TEST(MultTables, WorkedExample) {
  // Traced through: 5 lies below the response's first point, so it gives nothing. 10.0005 takes 2
  // unchanged, times 3 = 6. 15 interpolates to 3, times 2 = 6. 19.9995 is interpolated with t =
  // 0.99995: 0.0001 + 3.9998 = 3.9999. 40 takes 4, times 0.5 = 2. 50 and 60 lie past the last
  // response point.
  std::string text = multiply({{10, 2}, {20, 4}, {40, 4}},
                              {{5, 1}, {10.0005, 3}, {15, 2}, {15, 2}, {19.9995, 1}, {40, 0.5}, {50, 1}, {60, 0}});
  EXPECT_EQ(text, line("  1.00005e+001", "   6.0000e+000") + line("  1.50000e+001", "   6.0000e+000") +
                      line("  1.50000e+001", "   6.0000e+000") + line("  1.99995e+001", "   3.9999e+000") +
                      line("  4.00000e+001", "   2.0000e+000"));
  // Entries follow the order of the excitation points that gave a product. Entry 5 stays at the 0
  // left by the reset.
  const double want_f[] = {10.0005, 15, 15, 19.9995, 40, 0};
  const double want_a[] = {6, 6, 6, (1 - (19.9995 - 10) / 10) * 2 + (19.9995 - 10) / 10 * 4, 2, 0};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(product.freq[k], want_f[k]) << k;
    EXPECT_EQ(product.amp[k], want_a[k]) << k;
  }
}

// An empty file string means the case writes no line.
struct product_case {
  const char* name;
  std::vector<point> resp, exc;
  std::string file;
};

TEST(MultTables, Cases) {
  const double inf = std::numeric_limits<double>::infinity();
  const product_case cases[] = {
      {"empty excitation", {{10, 1}}, {}, ""},
      {"empty response", {}, {{10, 1}, {20, 2}}, ""},
      {"one response point: tolerance only", {{10, 2}}, {{9.9995, 1}, {10.0009, 1}, {10.5, 1}},
       line("  9.99950e+000", "   2.0000e+000") + line("  1.00009e+001", "   2.0000e+000")},
      {"0.0005 above a point takes it unchanged", {{10, 2}, {20, 4}}, {{10.0005, 1}}, line("  1.00005e+001", "   2.0000e+000")},
      {"0.0005 above the point after the start takes it unchanged, not the steep segment after it",
       {{10, 1}, {20, 2}, {21, 1000}, {30, 1}}, {{20.0005, 1}}, line("  2.00005e+001", "   2.0000e+000")},
      {"amplitude guard: 0, 1e-50, -1e-50 pass over; -2 carries its sign", {{10, 2}, {20, 4}},
       {{10, 0}, {10, 1e-50}, {10, -1e-50}, {10, -2}}, line("  1.00000e+001", "  -4.0000e+000")},
      {"outside the table: no product, start index kept", {{10, 1}, {20, 1}}, {{9, 1}, {21, 1}, {15, 1}},
       line("  1.50000e+001", "   1.0000e+000")},
      {"the scan never goes back", {{10, 1}, {20, 2}, {30, 3}}, {{30, 1}, {15, 1}, {30, 2}},
       line("  3.00000e+001", "   3.0000e+000") + line("  3.00000e+001", "   6.0000e+000")},
      {"equal response frequencies: the first one", {{10, 1}, {10, 5}, {20, 2}}, {{10, 1}}, line("  1.00000e+001", "   1.0000e+000")},
      {"descending segment encloses nothing", {{20, 2}, {10, 1}}, {{15, 1}, {10, 1}}, line("  1.00000e+001", "   1.0000e+000")},
      {"points closer than the tolerance: first within it", {{10, 1}, {10.0004, 2}, {10.0008, 3}}, {{10.0007, 1}},
       line("  1.00007e+001", "   1.0000e+000")},
      {"resampled response ends in (0, 0): only near 0 Hz, product 0", {{10, 1}, {20, 2}, {0, 0}}, {{0.0005, 3}, {15, 1}},
       line("  5.00000e-004", "   0.0000e+000")},
      {"infinite response amplitude", {{10, inf}, {20, 1}}, {{10, 2}, {15, 1}},
       line("  1.00000e+001", "   1.#INFe+000") + line("  1.50000e+001", "   1.#INFe+000")},
      {"infinite excitation amplitude", {{10, 1}, {20, 1}}, {{10, -inf}}, line("  1.00000e+001", "  -1.#INFe+000")},
      {"NaN excitation amplitude gives nothing", {{10, 1}}, {{10, std::nan("")}}, ""},
      {"negative product", {{10, 0.25}}, {{10, -0.125}}, line("  1.00000e+001", "  -3.1250e-002")},
  };
  // Each case gets its own run, so start indices and table entries do not carry over from one case
  // to the next.
  for (const product_case& c : cases) {
    EXPECT_EQ(multiply(c.resp, c.exc), c.file) << c.name;
  }
}

// Every invalid operation of the product gives the indefinite NaN, stored
// and written as -1#IND on every processor.
TEST(MultTables, InvalidOperationsGiveTheIndefinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const product_case cases[] = {
      {"tolerance: 0 * inf", {{10, 0}}, {{10, inf}}, {}},
      {"interpolated 0 times inf", {{10, 0}, {20, 0}}, {{15, inf}}, {}},
      {"interpolation sum inf + -inf", {{10, inf}, {20, -inf}}, {{15, 1}}, {}},
      {"t rounds to 1: (1 - t) * inf is 0 * inf", {{-1e300, inf}, {10, 1}}, {{9, 1}}, {}},
      {"t from inf / inf", {{-inf, 1}, {inf, 1}}, {{0, 1}}, {}},
  };
  for (const product_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = multiply(c.resp, c.exc);
    // substr(14) skips the 14-character frequency field. Only the separator, the product field and
    // the line end are compared.
    EXPECT_EQ(text.substr(14), "   -1.#INDe+000 \n");
    // Bits are compared because a NaN never equals itself. This also tells the indefinite NaN
    // apart from other NaNs.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(product.amp[0]), indefinite_nan_bits);
  }
}

TEST(MultTables, RepeatedFrequencyStoresTheSameEntryTwice) {
  // 12.5 lies a quarter of the way from 10 to 20, so t = 0.25 and the product is 0.75 * 2 + 0.25 *
  // 4 = 2.5, stored at entries 0 and 1.
  multiply({{10, 2}, {20, 4}}, {{12.5, 1}, {12.5, 1}});
  EXPECT_EQ(product.freq[0], product.freq[1]);
  EXPECT_EQ(product.amp[0], product.amp[1]);
  EXPECT_EQ(product.amp[0], (1 - 0.25) * 2 + 0.25 * 4);
}

}  // namespace
