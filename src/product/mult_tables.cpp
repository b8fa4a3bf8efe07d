#include <cmath>

#include "platform/math/invalid_result.h"
#include "platform/text/line_text.h"
#include "platform/text/number_text.h"
#include "product/match_search.h"
#include "product/product.h"

namespace {

// Excitation amplitudes of this magnitude or less are passed over.
constexpr double amplitude_floor = 1e-50;

// One product line, "%14.5e %14.4e \n", at `at`; returns its end.
char* put_line(char* at, double fe, double p) {
  at = platform::put_exp_inline<5>(at, fe, 14);
  *at++ = ' ';
  at = platform::put_exp_inline<4>(at, p, 14);
  *at++ = ' ';
  *at++ = '\n';
  return at;
}

// The room a line may take (what the exact path may write), and the room
// taken in the file's buffer at a time, for many lines: a line then only
// checks that it still fits.
constexpr std::size_t line_room = 2 * platform::number_text_max;
constexpr std::size_t room_at_a_time = platform::text_writer::max_reserve;
static_assert(room_at_a_time >= line_room);

}  // namespace

void mult_tables(const func_table& response, const func_table& excitation, platform::text_writer& out,
                 product_table& prod) {
  // The start index begins at 0 and only ever moves to a matching index, so
  // it passes the last index only when the response table is empty: then no
  // point matches.
  if (response.last < 0) return;
  match::response_search search(response);
  const double* const fr = response.freq;
  const double* const ar = response.amp;
  char* begin = out.reserve(room_at_a_time);
  char* at = begin;
  std::int32_t s = 0;  // the start index: the response index of the last match
  std::int32_t k = 0;  // the next product table entry
  for (std::int32_t i = 0; i <= excitation.last; ++i) {
    const double fe = excitation.freq[i];
    const double ae = excitation.amp[i];
    if (!(std::fabs(ae) > amplitude_floor)) continue;
    const match::response_match m = search.find(fe, s);
    if (!m.found()) continue;
    const std::int32_t j = m.point;
    double p;
    if (m.within) {
      p = platform::mul(ar[j], ae);
    } else {
      using platform::add, platform::sub, platform::mul, platform::div;
      const double t = div(sub(fe, fr[j]), sub(fr[j + 1], fr[j]));
      const double r = add(mul(sub(1, t), ar[j]), mul(t, ar[j + 1]));
      p = mul(r, ae);
    }
    if (static_cast<std::size_t>(at - begin) > room_at_a_time - line_room) {
      out.commit(static_cast<std::size_t>(at - begin));
      begin = at = out.reserve(room_at_a_time);
    }
    at = put_line(at, fe, p);
    prod.freq[k] = fe;
    prod.amp[k] = p;
    ++k;
    s = j;
  }
  out.commit(static_cast<std::size_t>(at - begin));
}
