// Checks that keep a converter from destroying a file or converting one that
// is plainly not a picture: an output that names the input file itself, and
// an input that file_kind (core/file_kind.h) finds to be an image file or a
// dump. A raw picture has no header, so anything else is taken for one.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "core/file_kind.h"

namespace kolvane {

// Whether `output` names the file that `input` describes: the same device
// and inode, through any path or link. An output that does not exist, or
// that cannot be asked about, is not the input.
bool is_same_file(const struct stat& input, const char* output);

// Whether the converters refuse an input of `kind` instead of taking it for
// a picture: an image file or a whole dump. Everything else, of any kind, is
// a picture to them.
bool is_not_a_picture(FileKind kind);

// The user-error line for an input of `kind`, one that is_not_a_picture:
// what the file is and what to do.
std::string_view not_a_picture_message(FileKind kind);

}  // namespace kolvane
