// What every reader of a user's file shares besides file_kind
// (core/file_kind.h): how much of a file and of a sound is taken, and the
// lines that refuse a file that is too large or of no kind read here. kolview
// import and the page both read with these limits and show these lines.
#pragma once

#include <cstddef>
#include <string>

namespace kolvane::view {

// The most bytes of a file read (room for any `.wt` file and minutes of
// sound) and the most samples a channel of a sound holds.
inline constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxSamples = std::size_t{16} << 20;
// The most samples a channel of a recording made into a table holds: as
// many as a mono 16-bit file of kMaxInputBytes (about 11 minutes at 48 kHz).
inline constexpr std::size_t kMaxRecordingSamples = kMaxInputBytes / 2;

// The length of a file that is not a regular one, which has no length until
// it has been read.
inline constexpr long long kLengthUnknown = -1;

// Why a file of `length` bytes (more than kMaxInputBytes, or kLengthUnknown
// when only that much of it has been read) is not read.
std::string too_large_fault(long long length);

// Why a sound of `count` samples a channel (more than `limit`) is not read.
std::string too_many_samples_fault(std::size_t count, std::size_t limit = kMaxSamples);

// Why a file of `length` bytes whose kind is kUnknown is not read: what a
// picture, a dump and the other files start with.
std::string unknown_file_fault(std::size_t length);

}  // namespace kolvane::view
