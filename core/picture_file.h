// The picture input: a file of 3904-byte records of which only the first is
// used. It is opened for reading only. A regular file's length decides
// whether it holds a record; any other input (a pipe, a terminal, a device)
// is read until a record has arrived or the input ends. A regular file that
// the output also names is refused before anything is read, since creating
// the output would destroy it.
#pragma once

#include "core/run_error.h"
#include "core/wave_picture.h"

namespace kolvane {

enum class InputCheck {
  kReady,     // the picture was read
  kNotFound,  // the input cannot be opened, or names a directory
  kTooShort,  // the input holds fewer than kPictureBytes bytes
  kIsOutput,  // the input is a regular file that the output names too
  kFailed,    // an operation failed; see PictureInput::error
};

struct PictureInput {
  InputCheck status = InputCheck::kFailed;
  RunError error;       // the failure, when status is kFailed
  WavePicture picture;  // the first record, when status is kReady
};

// Called once the input is known to hold a record and before it is read; a
// failure it returns ends the reading with status kFailed.
using BeforeRead = RunError (*)();

// Opens `path`, checks it against `output` (the path the run will write),
// checks that it holds a record, calls `before_read` (if not null), reads the
// record and closes the input. Failures are reported at kInputSize,
// kInputRead (a record cut short is error 100) and kInputClose.
PictureInput read_picture_file(const char* path, const char* output, BeforeRead before_read);

}  // namespace kolvane
