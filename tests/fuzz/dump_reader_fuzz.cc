// libFuzzer target for the dump reader: any bytes in. Whatever it is
// given, the reader must not read outside them, and whatever it accepts must
// be a whole dump of one of the two layouts, whose waves convert back (through
// the picture, in direct mode) to the very bytes that were read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/conversion.h"
#include "core/dump_reader.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tests/fuzz/invariant.h"

using kolvane::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kolvane;
  const std::span<const std::uint8_t> file(data, size);
  const DumpReading reading = read_dump(file);
  if (!reading.valid) {
    check(reading.fault.offset <= size, "fault inside the file or at its end");
    check(reading.fault.found == (reading.fault.offset < size ? file[reading.fault.offset] : -1),
          "the byte found is the byte there");
    check(!describe_fault(reading.fault).empty(), "fault described");
    return 0;
  }
  const DumpContents& contents = reading.contents;
  const bool first = contents.generation == Generation::kFirst;
  check(size == (first ? kGen1DumpBytes : kGen2DumpBytes), "accepted length");
  Conversion work;
  (void)convert_picture(picture_of(contents.samples), ConversionMode::kDirect,
                        first ? write_gen1_dump : write_gen2_dump, work);
  const std::span<const std::uint8_t> again = work.dump.bytes();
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
