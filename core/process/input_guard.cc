// Telling the input apart from its output, and a picture from other files.
#include "core/process/input_guard.h"

namespace kolvane {

bool is_same_file(const struct stat& input, const char* output) {
  struct stat info {};
  // stat follows symbolic links, so a link to the input is compared as the input itself.
  if (::stat(output, &info) != 0) return false;
  // Inode numbers are unique only within one device, so both must match.
  return info.st_dev == input.st_dev && info.st_ino == input.st_ino;
}

bool is_not_a_picture(FileKind kind) {
  return is_image(kind) || kind == FileKind::kFirstDump || kind == FileKind::kSecondDump;
}

std::string_view not_a_picture_message(FileKind kind) {
  // A kind newly refused by is_not_a_picture needs its own case here, and a text within the 120
  // characters that print_line keeps.
  switch (kind) {
    case FileKind::kPng: return "infile is a PNG image, not a raw picture: convert it first";
    case FileKind::kJpeg: return "infile is a JPEG image, not a raw picture: convert it first";
    case FileKind::kGif: return "infile is a GIF image, not a raw picture: convert it first";
    case FileKind::kFirstDump:
      return "infile is a first-generation dump, not a picture: name the picture first";
    case FileKind::kSecondDump:
      return "infile is a second-generation dump, not a picture: name the picture first";
    default: break;
  }
  return "";
}

}  // namespace kolvane
