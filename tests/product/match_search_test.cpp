// The search behind the product against the plain forward scan it replaces:
// both must give the same first accepting index for every table, in order or
// not, and for every start index the product step can reach. The tests meant
// to run over the search's index assert that it was built and answered.
#include "product/match_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include "product/detail/match_index_use.h"

namespace {

// While set, every allocation in this test program fails, as it would on a
// machine out of memory.
bool refuse_allocation = false;

}  // namespace

void* operator new(std::size_t n) {
  if (refuse_allocation) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

func_table response;

// The forward scan as the product rule states it.
std::int32_t plain_scan(const func_table& r, double fe, std::int32_t s) {
  for (std::int32_t j = s; j <= r.last; ++j) {
    double d = std::fabs(r.freq[j] - fe);
    if (d < 0.001) return j;
    if (j < r.last && r.freq[j] < fe && fe < r.freq[j + 1]) return j;
  }
  return -1;
}

// The search's answer as the plain scan gives it, after checking the test it
// names: the tolerance test, else the enclosure test.
std::int32_t found_point(match::response_search& search, const func_table& r, double fe, std::int32_t s) {
  const match::response_match m = search.find(fe, s);
  if (m.found()) {
    EXPECT_EQ(m.within, std::fabs(r.freq[m.point] - fe) < 0.001) << fe << " at " << m.point;
  }
  return m.point;
}

long long index_builds() { return match::detail::index_use_so_far().builds; }
long long index_answers() { return match::detail::index_use_so_far().answered; }

struct shape {
  const char* name;
  int points;
  bool sorted;
  bool duplicates;
  bool specials;
  double spacing;
};

// A query frequency. Held back, half the queries lie just outside the whole
// table, within 1 of its ends, where only a scan to the end or the index can
// refuse them, and the rest are built on a point at or below the start index
// or the next one: the start index then moves slowly, the queries that match
// nothing scan far, and the search builds its index and answers over it.
double pick_frequency(std::mt19937_64& g, const shape& sh, const std::vector<double>& fr, bool held_back,
                      std::int32_t start) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_real_distribution<double> u(-1, 1);
  int k = kind(g);
  if (held_back && k >= 5) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (double f : fr) {
      if (std::isfinite(f)) lo = std::min(lo, f), hi = std::max(hi, f);
    }
    if (lo <= hi) return k < 7 ? lo - 0.002 - 0.99 * (u(g) + 1) / 2 : hi + 0.002 + 0.99 * (u(g) + 1) / 2;
  }
  if (!fr.empty() && k < 6) {
    const std::size_t top = held_back ? std::min(fr.size() - 1, static_cast<std::size_t>(start) + 1) : fr.size() - 1;
    double base = fr[std::uniform_int_distribution<std::size_t>(0, top)(g)];
    if (!std::isfinite(base)) return base;
    switch (k) {
      case 0: return base;
      case 1: return base + 0.001;
      case 2: return base - 0.001;
      case 3: return base + 0.0005 * u(g);
      case 4: return std::nextafter(base + 0.001, 0.0);
      default: return base + sh.spacing * u(g);
    }
  }
  if (k == 6) return -1.0 + 3.0 * sh.spacing * sh.points * (u(g) + 1) / 2;
  if (k == 7 && sh.specials) {
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::nan(""), 1e308, -1e308, 5e-324};
    return specials[std::uniform_int_distribution<int>(0, 7)(g)];
  }
  return sh.spacing * sh.points * (u(g) + 1) / 2;
}

TEST(MatchSearch, AgreesWithThePlainScanOnRandomTables) {
  const shape shapes[] = {
      {"sorted, spaced", 300, true, false, false, 1.0},
      {"sorted, closer than the tolerance", 300, true, false, false, 0.0004},
      {"sorted with duplicate frequencies", 300, true, true, false, 0.01},
      {"shuffled", 300, false, false, false, 1.0},
      {"shuffled with duplicates and specials", 300, false, true, true, 0.002},
      {"one point", 1, true, false, false, 1.0},
      {"two points", 2, false, false, true, 0.001},
      {"sorted with specials", 200, true, false, true, 0.5},
  };
  std::mt19937_64 g(20261211);
  int total_indexed_rounds = 0;
  for (const shape& sh : shapes) {
    int indexed_rounds = 0;
    for (int round = 0; round < 40; ++round) {
      // The first 20 rounds query anywhere, the last 20 hold the start back.
      const bool held_back = round >= 20;
      std::vector<double> fr;
      std::uniform_real_distribution<double> u(0, 1);
      double f = -2.0;
      for (int j = 0; j < sh.points; ++j) {
        f += sh.spacing * u(g);
        fr.push_back(f);
        if (sh.duplicates && u(g) < 0.2) fr.push_back(f);
        if (sh.specials && u(g) < 0.05) {
          // Points at the tolerance from 0 put a bound of their interval
          // among the densely packed doubles near 0.
          const double s[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 0.0, -0.0, 0.001, -0.001, 1e-300, 0.0005};
          fr.push_back(s[std::uniform_int_distribution<int>(0, 8)(g)]);
        }
      }
      if (!sh.sorted) std::shuffle(fr.begin(), fr.end(), g);
      response.last = static_cast<std::int32_t>(fr.size()) - 1;
      for (std::size_t j = 0; j < fr.size(); ++j) response.freq[j] = fr[j];

      // Start indices only grow, as in the product step: after a match the
      // start index moves to it.
      const long long builds = index_builds();
      match::response_search search(response);
      std::int32_t s = 0;
      for (int q = 0; q < 2000; ++q) {
        double fe = pick_frequency(g, sh, fr, held_back, s);
        std::int32_t want = plain_scan(response, fe, s);
        std::int32_t got = found_point(search, response, fe, s);
        ASSERT_EQ(got, want) << sh.name << ", round " << round << ", query " << q << ", fe " << fe
                             << ", start " << s;
        if (got >= 0) s = got;
      }
      if (index_builds() > builds && index_answers() >= 5) ++indexed_rounds;
    }
    // Held-back rounds over a table long enough for the index run over it:
    // all of them in most shapes, about half where an infinite point's
    // enclosure takes in what lies outside the finite points.
    if (sh.points >= 200) {
      EXPECT_GE(indexed_rounds, 5) << sh.name;
    }
    total_indexed_rounds += indexed_rounds;
  }
  EXPECT_GE(total_indexed_rounds, 60);
}

// A frequency just outside a table of frequencies in [0, 1000], within 1 of
// its ends: the bounds of the whole table let it pass, and only a scan to the
// end or the index can refuse it.
double just_outside(std::mt19937_64& g, const func_table& t) {
  const double lo = *std::min_element(t.freq, t.freq + t.last + 1);
  const double hi = *std::max_element(t.freq, t.freq + t.last + 1);
  std::uniform_real_distribution<double> u(0.002, 0.99);
  return g() % 3 == 0 ? lo - u(g) : hi + u(g);
}

// Queries that match nothing come first, so the search runs past its plain
// scanning and over its index while the start index still moves.
TEST(MatchSearch, AgreesWhenMostPointsMatchNothing) {
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(0, 1000);
  response.last = 999;
  for (int j = 0; j <= response.last; ++j) response.freq[j] = u(g);
  const long long builds = index_builds();
  match::response_search search(response);
  std::int32_t s = 0;
  for (int q = 0; q < 20000; ++q) {
    double fe = q % 10 == 0 ? response.freq[std::uniform_int_distribution<int>(0, 999)(g)] : just_outside(g, response);
    std::int32_t want = plain_scan(response, fe, s);
    ASSERT_EQ(found_point(search, response, fe, s), want) << q;
    if (want >= 0) s = want;
  }
  EXPECT_EQ(index_builds(), builds + 1);
  EXPECT_GT(index_answers(), 1000);
}

// Without memory for its index the search goes on scanning plainly: the
// same answers, no index built, no failure.
TEST(MatchSearch, WithoutMemoryForTheIndexItScansPlainly) {
  std::mt19937_64 g(11);
  std::uniform_real_distribution<double> u(0, 1000);
  response.last = 999;
  for (int j = 0; j <= response.last; ++j) response.freq[j] = u(g);
  std::vector<double> queries(20000);
  std::vector<std::int32_t> found(queries.size()), wanted(queries.size());
  for (std::size_t q = 0; q < queries.size(); ++q)
    queries[q] = q % 10 == 0 ? response.freq[std::uniform_int_distribution<int>(0, 999)(g)] : just_outside(g, response);
  const long long builds = index_builds();
  match::response_search search(response);
  std::int32_t s = 0;
  refuse_allocation = true;
  for (std::size_t q = 0; q < queries.size(); ++q) {
    found[q] = search.find(queries[q], s).point;
    wanted[q] = plain_scan(response, queries[q], s);
    if (wanted[q] >= 0) s = wanted[q];
  }
  refuse_allocation = false;
  EXPECT_EQ(found, wanted);
  EXPECT_EQ(index_builds(), builds);
}

// Frequencies at the edges of what the extreme points accept, where the
// search refuses without looking: just inside and just outside the
// tolerance of the lowest and highest points, at every scale up to where one
// step between doubles is wider than the tolerance, and beside a table that
// ends in an infinity (whose enclosure reaches every larger frequency). The
// NaN points between them match nothing; they make the table long enough
// that a search from its start finds the bounds rather than scanning to the
// end.
TEST(MatchSearch, EdgesOfTheWholeTable) {
  constexpr std::int32_t nans = 100;
  for (double scale : {1.0, 1e3, 1e9, 1e12, 1e13, 1e16, 1e300}) {
    for (bool infinite_end : {false, true}) {
      response.last = nans + 2;
      response.freq[0] = scale;
      for (std::int32_t j = 1; j <= nans; ++j) response.freq[j] = std::nan("");
      response.freq[nans + 1] = 2 * scale;
      response.freq[nans + 2] = infinite_end ? std::numeric_limits<double>::infinity() : 3 * scale;
      const double top = infinite_end ? 2 * scale : 3 * scale;
      const double probes[] = {scale - 0.0011, scale - 0.000999, std::nextafter(scale, 0.0),
                               std::nextafter(scale - 1.0, 0.0), scale - 2.0,
                               top + 0.000999, top + 0.0011, std::nextafter(top, 1e308),
                               std::nextafter(top + 1.0, 1e308), top + 2.0, 4 * scale};
      match::response_search search(response);
      for (double fe : probes) {
        EXPECT_EQ(found_point(search, response, fe, 0), plain_scan(response, fe, 0))
            << scale << " " << infinite_end << " " << fe;
      }
    }
  }
}

// Two searches alive at once, over different tables, with queries that
// mostly match nothing so that each builds its index: they must not disturb
// each other, and a third made after both ended builds its own.
TEST(MatchSearch, TwoLiveSearchesKeepTheirAnswers) {
  static func_table other;
  std::mt19937_64 g(12);
  std::uniform_real_distribution<double> u(0, 1000);
  response.last = 999;
  other.last = 799;
  for (int j = 0; j <= response.last; ++j) response.freq[j] = u(g);
  for (int j = 0; j <= other.last; ++j) other.freq[j] = 500 + u(g);
  auto query = [&](const func_table& t, int q) {
    return q % 10 == 0 ? t.freq[std::uniform_int_distribution<int>(0, t.last)(g)] : just_outside(g, t);
  };
  const long long builds = index_builds();
  {
    match::response_search first(response);
    match::response_search second(other);
    std::int32_t s1 = 0, s2 = 0;
    for (int q = 0; q < 20000; ++q) {
      double f1 = query(response, q), f2 = query(other, q);
      std::int32_t want1 = plain_scan(response, f1, s1), want2 = plain_scan(other, f2, s2);
      ASSERT_EQ(found_point(first, response, f1, s1), want1) << q;
      ASSERT_EQ(found_point(second, other, f2, s2), want2) << q;
      if (want1 >= 0) s1 = want1;
      if (want2 >= 0) s2 = want2;
    }
  }
  EXPECT_EQ(index_builds(), builds + 2);
  match::response_search third(other);
  std::int32_t s = 0;
  for (int q = 0; q < 20000; ++q) {
    double fe = query(other, q);
    std::int32_t want = plain_scan(other, fe, s);
    ASSERT_EQ(found_point(third, other, fe, s), want) << q;
    if (want >= 0) s = want;
  }
  EXPECT_EQ(index_builds(), builds + 3);
  EXPECT_GT(index_answers(), 500);
}

// The lowest and highest frequency within the tolerance of fr, found by
// stepping over the doubles from fr -/+ the tolerance.
double lowest_within(double fr) {
  double x = fr - 0.001;
  while (std::fabs(fr - x) < 0.001) x = std::nextafter(x, -1e308);
  while (!(std::fabs(fr - x) < 0.001)) x = std::nextafter(x, 1e308);
  return x;
}
double highest_within(double fr) {
  double x = fr + 0.001;
  while (std::fabs(fr - x) < 0.001) x = std::nextafter(x, 1e308);
  while (!(std::fabs(fr - x) < 0.001)) x = std::nextafter(x, -1e308);
  return x;
}

// Over its index, the search takes in exactly the frequencies each point
// accepts: the first and last double within the tolerance of a point, the
// first and last enclosed by it and the next one, and the doubles just beyond.
// Ascending pairs in descending order make those edges the only match: the
// upper point of a pair accepts its tolerance interval alone, the lower one
// that interval joined to its enclosure. Each point is asked from three
// points back, past the inline steps (whose two points then enclose nothing),
// from a long way before the table's end, so that the index answers every
// query.
TEST(MatchSearch, TheIndexKnowsTheEdgesOfEveryPoint) {
  for (double scale : {0.01, 1.0, 1e3}) {
    SCOPED_TRACE(scale);
    response.last = 399;
    for (std::int32_t p = 0; p < 200; ++p) {
      response.freq[2 * p] = scale * (1000 - 4 * p);
      response.freq[2 * p + 1] = scale * (1001 - 4 * p);
    }
    const long long builds = index_builds();
    match::response_search search(response);
    // Frequencies just above the table match nothing and scan it whole, until
    // the scan budget is spent and the index is built.
    for (int q = 0; q < 20; ++q) ASSERT_EQ(search.find(response.freq[1] + 0.5, 0).point, -1);
    ASSERT_EQ(index_builds(), builds + 1);
    const long long answered = index_answers();
    long long asked = 0;
    for (std::int32_t j = 3; j < response.last - 64; ++j) {
      const std::int32_t s = j - 3;
      const double fr = response.freq[j];
      std::vector<double> edges = {lowest_within(fr), highest_within(fr)};
      if (j < response.last && fr < response.freq[j + 1]) {
        edges.push_back(std::nextafter(fr, 1e308));
        edges.push_back(std::nextafter(response.freq[j + 1], -1e308));
      }
      for (double edge : edges) {
        for (double fe : {std::nextafter(edge, -1e308), edge, std::nextafter(edge, 1e308)}) {
          ASSERT_EQ(found_point(search, response, fe, s), plain_scan(response, fe, s)) << "point " << j << ", fe " << fe;
          ++asked;
        }
      }
    }
    EXPECT_EQ(index_answers() - answered, asked);
  }
}

}  // namespace
