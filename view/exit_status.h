// kolview's exit statuses, and the one way its commands say why they failed:
// a line "kolview: MESSAGE" on standard error.
#pragma once

#include <string>

namespace kolvane::view {

inline constexpr int kDone = 0;    // the command did its work
inline constexpr int kFailed = 1;  // a file cannot be read or written, or is not what it must be
inline constexpr int kUsage = 2;   // a wrong call
// Not an exit status: a wrong call after which the usage text follows; the
// caller prints it and exits with kUsage.
inline constexpr int kCommandUsage = -2;

// Prints "kolview: `message`" on standard error, its control bytes escaped
// (core/message_text.h's printable), and returns `status`.
int fail(const std::string& message, int status = kFailed);

}  // namespace kolvane::view
