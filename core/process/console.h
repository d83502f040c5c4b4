// The programs' message lines on standard output. Every line ends in CR LF
// and leaves in one write, checked as soon as it returns.
#pragma once

#include <string_view>

#include "core/process/run_error.h"

namespace kolvane {

// Longest message text print_line accepts, without its line end.
inline constexpr std::size_t kMaxMessageLength = 120;

// Writes `text` (at most kMaxMessageLength characters, longer text is cut)
// and CR LF to standard output; a failure is reported at FailPlace::kMessage.
RunError print_line(std::string_view text);

// Prints the "Runtime error" line for `error` on standard output, or on
// standard error when standard output fails, and returns the error number
// as the exit status for the run.
int report_failure(const RunError& error);

}  // namespace kolvane
