// What the product search's interval index has done, for tests: a test that
// means to run over the index asserts that it was built and answered queries.
// Two counters, bumped at a build and at a query the index answers, cost
// nothing next to the build or the query.
#pragma once

namespace match::detail {

struct index_use {
  long long builds;    // indexes built since the program started
  long long answered;  // queries the index answered since the last build
};

index_use index_use_so_far();

}  // namespace match::detail
