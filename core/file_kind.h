// The one set of rules that tells the files users hand the programs apart:
// the converters' input guard, kolview import and the page's opener all ask
// file_kind. A file is known by its first bytes (an image's or a sound
// container's signature), by being exactly a dump, by its name (a `.wt` or
// `.wav` file that is damaged), by being exactly a raw picture, or by its
// first byte starting System Exclusive; anything else is of unknown kind.
// A raw picture has no header, so the converters take any file they do not
// refuse for one (see core/process/input_guard.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kolvane {

enum class FileKind {
  kPicture,     // exactly kPictureBytes long, and none of the kinds before
  kFirstDump,   // a whole first-generation dump
  kSecondDump,  // a whole second-generation dump
  kSysex,       // starts F0h but is no whole dump: a damaged or partial one
  kPng,         // 89h "PNG" 0D 0A 1A 0A
  kJpeg,        // FF D8 FF
  kGif,         // "GIF87a" or "GIF89a"
  kWav,         // "RIFF", 4 bytes, "WAVE"; or a name ending ".wav"
  kWt,          // "vawt"; or a name ending ".wt"
  kFlac,        // "fLaC"
  kAiff,        // "FORM", 4 bytes, "AIFF" or "AIFC"
  kOgg,         // "OggS"
  kUnknown,     // none of the above
};

// The most first bytes that file_kind looks at: "RIFF", the size, "WAVE".
inline constexpr std::size_t kFileHeadBytes = 12;

// The start of every `.wt` wavetable.
inline constexpr std::array<std::uint8_t, 4> kWtSignature = {'v', 'a', 'w', 't'};

// The length of an input that is not a regular file (a pipe, a device).
inline constexpr long long kUnknownLength = -1;

// Whether `length` is exactly the length of either generation's dump.
bool is_dump_length(long long length);

// The kind of the file whose first bytes are `head` (kFileHeadBytes of them,
// or all of a shorter file), whose length in bytes is `length` (or
// kUnknownLength), whose last byte is `last` (or -1 when unknown) and whose
// name is `name` ("" when it does not count). In order: a signature names
// the kind; a dump starts F0 3E, is exactly either dump's length and ends F7
// (when the length is unknown, it starts with the whole header of either
// generation's first message instead); a name ending ".wt" or ".wav" (in any
// case) names that kind; a file of exactly kPictureBytes is a picture; one
// that starts F0h is kSysex.
FileKind file_kind(std::span<const std::uint8_t> head, long long length, int last,
                   std::string_view name);

// Whether `kind` is an image file's: PNG, JPEG or GIF.
bool is_image(FileKind kind);

// What a file of `kind` is, for a message: "a PNG image", "a raw picture", ...
std::string_view file_kind_name(FileKind kind);

}  // namespace kolvane
