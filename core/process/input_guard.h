// Checks that keep a converter from destroying a file or converting one that
// is plainly not a picture: an output that names the input file itself, and
// an input that is an image file or a dump. A raw picture has no header, so
// anything else is taken for one.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <span>
#include <string_view>

#include "core/wave_format.h"

namespace kolvane {

// Whether `output` names the file that `input` describes: the same device
// and inode, through any path or link. An output that does not exist, or
// that cannot be asked about, is not the input.
bool is_same_file(const struct stat& input, const char* output);

// What an input is, as far as its first record and its length tell.
enum class InputKind {
  kPicture,     // anything that is none of the below
  kPng,         // starts with the PNG signature
  kJpeg,        // starts FF D8 FF
  kGif,         // starts GIF87a or GIF89a
  kFirstDump,   // a first-generation dump
  kSecondDump,  // a second-generation dump
};

// The length of an input that is not a regular file (a pipe, a device).
inline constexpr long long kUnknownLength = -1;

// Whether `length` is exactly the length of either generation's dump.
bool is_dump_length(long long length);

// The most first bytes that input_kind looks at: the PNG signature's length.
inline constexpr std::size_t kSignatureBytes = 8;

// The kind of the input whose first bytes are `head` (kSignatureBytes of
// them, or all of a shorter input), whose length in bytes is `length` (or
// kUnknownLength) and whose last byte is `last` (or -1 when unknown). A dump
// starts F0 3E, is exactly either dump's length and ends F7; when the length
// is unknown, it starts with the whole header of either generation's first
// message instead.
InputKind input_kind(std::span<const std::uint8_t> head, long long length, int last);

// The user-error line for an input of `kind`, which is not kPicture: what the
// file is and what to do.
std::string_view not_a_picture_message(InputKind kind);

}  // namespace kolvane
