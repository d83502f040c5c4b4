// The picture input: a file of 3904-byte records of which only the first is
// used. It is opened for reading only. A regular file's length decides
// whether it holds a record; any other input (a pipe, a terminal, a device)
// is read until a record has arrived or the input ends.
#pragma once

#include "core/run_error.h"
#include "core/wave_picture.h"

namespace kolvane {

enum class InputCheck {
  kReady,     // the input holds a record; read() may follow
  kNotFound,  // the input cannot be opened, or names a directory
  kTooShort,  // the input holds fewer than kPictureBytes bytes
  kFailed,    // an operation failed; see the RunError
};

class PictureFile {
 public:
  // The record will be read into `picture`, which must outlive this object.
  explicit PictureFile(WavePicture& picture) : picture_(picture) {}
  PictureFile(const PictureFile&) = delete;
  PictureFile& operator=(const PictureFile&) = delete;
  ~PictureFile();

  // Opens `path` and checks that it holds a whole record. On kFailed,
  // `error` says which operation failed (kInputSize or kInputRead).
  InputCheck open(const char* path, RunError& error);

  // Reads the first record into the picture (kInputRead; a record cut short
  // is error 100).
  RunError read();

  // Closes the input (kInputClose).
  RunError close();

 private:
  WavePicture& picture_;
  int fd_ = -1;
  bool record_read_ = false;
};

}  // namespace kolvane
