// The limits' and the unknown kind's lines.
#include "tables/input_limits.h"

#include "core/wave_format.h"

namespace kolvane::view {

std::string too_large_fault(long long length) {
  // The shift by 20 turns bytes into whole MiB, so the text reads "67108864 bytes (64 MiB)" and
  // both figures follow kMaxInputBytes.
  const std::string limit =
      std::to_string(kMaxInputBytes) + " bytes (" + std::to_string(kMaxInputBytes >> 20) + " MiB)";
  // kLengthUnknown is -1, so it is caught before the length is printed: such a file is only said
  // to be larger than the limit.
  if (length == kLengthUnknown) return "larger than the " + limit + " read here";
  return "a file of " + std::to_string(length) + " bytes, larger than the " + limit + " read here";
}

std::string too_many_samples_fault(std::size_t count, std::size_t limit) {
  return std::to_string(count) + " samples a channel, more than the " + std::to_string(limit) +
         " taken here";
}

std::string unknown_file_fault(std::size_t length) {
  return "not a picture, a dump, an image or a wavetable: a picture is " +
         std::to_string(kPictureBytes) + " bytes (this file has " + std::to_string(length) +
         "), a dump starts with F0h, and this one starts with no image's or sound file's signature";
}

}  // namespace kolvane::view
