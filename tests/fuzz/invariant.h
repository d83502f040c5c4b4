// What every fuzz target does with the invariants it checks: a broken one is
// named on standard error and the run aborts, so that libFuzzer keeps the
// input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kolvane::fuzz {

// Aborts, naming `what`, unless `ok`.
inline void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace kolvane::fuzz
