// The picture input: a file of 3904-byte records of which only the first is
// used. It is opened for reading only. A regular file's length decides
// whether it holds a record; any other input (a pipe, a terminal, a device)
// is read until a record has arrived or the input ends. A regular file that
// the output also names is refused before anything is read, since creating
// the output would destroy it. An input that is plainly an image file (by
// its signature, however short) or a dump is refused before it is accepted:
// a regular file by its first bytes, length and last byte, read in place;
// any other input by what has arrived (see core/process/input_guard.h).
#pragma once

#include "core/process/input_guard.h"
#include "core/process/run_error.h"
#include "core/wave_picture.h"

namespace kolvane {

enum class InputCheck {
  kReady,        // the picture was read
  kNotFound,     // the input cannot be opened, or names a directory
  kTooShort,     // the input holds fewer than kPictureBytes bytes
  kIsOutput,     // the input is a regular file that the output names too
  kNotAPicture,  // the input is an image file or a dump; see PictureInput::kind
  kFailed,       // an operation failed; see PictureInput::error
};

struct PictureInput {
  InputCheck status = InputCheck::kFailed;
  RunError error;                      // the failure, when status is kFailed
  FileKind kind = FileKind::kUnknown;  // what the input is, when status is kNotAPicture
  WavePicture picture;                 // the first record, when status is kReady
};

// Called once the input has been accepted as a picture, before its record is
// read (a regular file) or after (any other input, which has to be read to be
// judged); a failure it returns ends the reading with status kFailed.
using Accepted = RunError (*)();

// Opens `path`, checks it against `output` (the path the run will write),
// checks what it is (from a regular file's first bytes, length and last
// byte, read in place; from any other input's record) and that it holds a
// record, calls `accepted` (if not null), reads the record and closes the
// input. Failures are reported at kInputSize, kInputRead (a record cut short
// is error 100) and kInputClose.
PictureInput read_picture_file(const char* path, const char* output, Accepted accepted);

}  // namespace kolvane
