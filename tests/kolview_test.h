// The fixture of kolview's end-to-end tests: the built programs run in a
// temporary folder of the test's own. Needs KOLVIEW_PATH defined.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/pictures.h"
#include "tests/run_program.h"

namespace kolvane::testing {

class KolviewTest : public ::testing::Test {
 protected:
  // Runs `program` in the test's folder.
  RunResult run(const std::string& program, std::vector<std::string> args,
                RunOptions options = {}) {
    options.cwd = dir.path();
    return run_program(program, args, options);
  }
  RunResult kolview(std::vector<std::string> args, RunOptions options = {}) {
    return run(KOLVIEW_PATH, std::move(args), options);
  }
  // Writes a dump of `picture` made by `program` in `mode` to `name`.
  void make_dump(const WavePicture& picture, const char* program, const char* mode,
                 const std::string& name) {
    write_file(dir / "source.pic", as_string(file_bytes(picture)));
    ASSERT_EQ(run(program, {mode, "source.pic", name}).status, 0);
  }
  // Writes `name`, a PNG of width x height pixels in libpng's simplified
  // `format` (PNG_FORMAT_GRAY, PNG_FORMAT_RGBA, ...); false if it could not.
  bool write_png(const std::string& name, png_uint_32 width, png_uint_32 height, png_uint_32 format,
                 const std::uint8_t* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    return png_image_write_to_file(&image, (dir / name).c_str(), 0, pixels, 0, nullptr) != 0;
  }
  TempDir dir;
};

}  // namespace kolvane::testing
