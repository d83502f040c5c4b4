// The output file of a run: created (or truncated) with mode 0666 less the
// umask, the whole dump handed over in one write, then closed. A failure
// keeps whatever the system stored before it.
#pragma once

#include <cstdint>
#include <span>

#include "core/process/run_error.h"

namespace kolvane {

// Creates `path` and writes `dump` to it. Failures are reported at
// kOutputCreate, kOutputWrite (a write that stores less is error 101) and
// kOutputClose; after a failed write the close is not reported.
RunError write_dump_file(const char* path, std::span<const std::uint8_t> dump);

}  // namespace kolvane
