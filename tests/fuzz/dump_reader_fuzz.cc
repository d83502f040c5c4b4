// libFuzzer target for kolview's dump reader: any bytes in. Whatever it is
// given, the reader must not read outside them, and whatever it accepts must
// be a whole dump of one of the two layouts, whose waves convert back (through
// the picture, in direct mode) to the very bytes that were read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "view/dump_reader.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane;
  const std::span<const std::uint8_t> file(data, size);
  view::DumpContents contents;
  view::DumpFault fault;
  if (!view::read_dump(file, contents, fault)) {
    check(fault.offset <= size, "fault inside the file or at its end");
    check(!fault.expected.empty() && !fault.found.empty(), "fault described");
    return 0;
  }
  const bool first = contents.generation == view::Generation::kFirst;
  check(size == (first ? kGen1DumpBytes : kGen2DumpBytes), "accepted length");
  WavePicture picture;
  picture.bytes = view::picture_of(contents);
  NibbleWriter out;
  WaveSet waves;
  convert_picture(picture, ConversionMode::kDirect, first ? write_gen1_dump : write_gen2_dump, out,
                  waves);
  const std::span<const std::uint8_t> again = out.pending();
  for (int j = 0; j < kWaveCount; ++j) {
    const std::size_t at = first ? kGen1WaveBlockOffset + static_cast<std::size_t>(j) * 128
                                 : kGen2TableMessageBytes + j * kGen2WaveMessageBytes + 7;
    check(
        std::equal(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 128,
                   again.begin() + static_cast<long>(at)),
        "waves convert back");
  }
  return 0;
}
