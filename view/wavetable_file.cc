// Parsing and writing `.wt` files and `clm ` chunks, and framing a WAV's samples.
#include "view/wavetable_file.h"

#include <bit>
#include <cstring>

namespace kolvane::view {

namespace {

constexpr std::uint8_t kWtMagic[4] = {'v', 'a', 'w', 't'};
// Caps the number clm_frame_size accepts at 16777216, which keeps its running value small and lets
// the result fit an int.
constexpr int kLargestDeclaredFrame = 1 << 24;

// Assembles the value from single bytes, so neither host byte order nor alignment matters. The
// casts come before the shifts because a byte would otherwise be promoted to int, and 0x80 << 24
// does not fit there. The caller must make sure that at + 3 is inside the span.
std::uint32_t little_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return b[at] | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint16_t little_u16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Emits the low byte first, the order little_u32 expects: 2048 goes out as 00 08 00 00.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

WtReading fault(std::string why) {
  WtReading r;
  r.fault = std::move(why);
  return r;
}

}  // namespace

// Validates in order of dependence: length before any header field is read, frame size and count
// before they are multiplied, and the sample bytes before the loop indexes them. A failure at any
// step returns a reading with no frames.
WtReading read_wt(std::span<const std::uint8_t> file) {
  if (file.size() < kWtHeaderBytes) {
    return fault("a truncated .wt wavetable: " + std::to_string(file.size()) +
                 " bytes, less than its " + std::to_string(kWtHeaderBytes) + "-byte header");
  }
  if (std::memcmp(file.data(), kWtMagic, sizeof kWtMagic) != 0) {
    return fault("not a .wt wavetable: it does not start with \"vawt\"");
  }
  const std::uint32_t size = little_u32(file, 4);
  const std::uint16_t count = little_u16(file, 8);
  const std::uint16_t flags = little_u16(file, 10);
  if (size < 2 || size > kWtMaxFrameSize || !std::has_single_bit(size)) {
    return fault("not a .wt wavetable: a frame size of " + std::to_string(size) +
                 ", not a power of two from 2 to 4096");
  }
  if (count < 1 || count > kWtMaxFrames) {
    return fault("not a .wt wavetable: a frame count of " + std::to_string(count) +
                 ", not from 1 to 512");
  }
  const bool int16 = (flags & kWtInt16) != 0;
  // Widened before multiplying; the largest table, 4096 * 512 samples, takes 8388608 bytes as
  // float32.
  const std::size_t samples = static_cast<std::size_t>(size) * count;
  const std::size_t width = int16 ? 2 : 4;
  const std::size_t available = file.size() - kWtHeaderBytes;
  if (available < samples * width) {
    return fault("a truncated .wt wavetable: its header promises " + std::to_string(count) +
                 " frames of " + std::to_string(size) + (int16 ? " int16" : " float32") +
                 " samples (" + std::to_string(samples * width) + " bytes), the file holds " +
                 std::to_string(available));
  }
  WtReading r;
  r.ok = true;
  r.frames.frame_size = static_cast<int>(size);
  r.frames.samples.resize(samples);
  const float full_scale = (flags & kWtFullRange) != 0 ? 32768.0F : 16384.0F;
  // The length check above covers every offset here: the last sample starts at kWtHeaderBytes +
  // (samples - 1) * width and ends within the bytes counted as available.
  for (std::size_t k = 0; k < samples; ++k) {
    const std::size_t at = kWtHeaderBytes + k * width;
    if (int16) {
      r.frames.samples[k] =
          static_cast<float>(static_cast<std::int16_t>(little_u16(file, at))) / full_scale;
    } else {
      // Reinterprets the four bytes as they are, with no scaling or range check, so values beyond
      // 1 and NaNs pass through.
      r.frames.samples[k] = std::bit_cast<float>(little_u32(file, at));
    }
  }
  return r;
}

std::vector<std::uint8_t> wt_bytes(const Frames& frames) {
  std::vector<std::uint8_t> out(kWtMagic, kWtMagic + sizeof kWtMagic);
  out.reserve(kWtHeaderBytes + 4 * frames.samples.size());
  put_u32(out, static_cast<std::uint32_t>(frames.frame_size));
  put_u16(out, static_cast<std::uint16_t>(frames.count()));
  // Zero flags leave kWtInt16 clear, so read_wt takes the samples as float32 and never uses a full
  // scale.
  put_u16(out, 0);  // float32 samples
  for (float s : frames.samples) put_u32(out, std::bit_cast<std::uint32_t>(s));
  return out;
}

// Returns the decimal number right after "<!>", or -1 when there is none to use. Reading stops at
// the first character that is not a digit, so "<!>2048 00000000" gives 2048 and the rest is
// ignored.
int clm_frame_size(std::span<const std::uint8_t> text) {
  if (text.size() < 4 || std::memcmp(text.data(), "<!>", 3) != 0) return -1;
  long value = 0;
  std::size_t at = 3;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Tested after each digit, so a long run of digits is refused before value can overflow.
    if (value > kLargestDeclaredFrame) return -1;
  }
  // at still being 3 means no digit followed the marker; 0 and 1 are refused as too short for a
  // frame.
  return at == 3 || value < 2 ? -1 : static_cast<int>(value);
}

// Writes a form clm_frame_size reads back: 2048 gives "<!>2048 00000000".
std::string clm_text(int frame_size) { return "<!>" + std::to_string(frame_size) + " 00000000"; }

// Chooses the frame size by precedence: a nonzero option, then a positive declared size, then a
// default that depends on the length. A declared of 0 means nothing was declared and a negative
// one that the declaration was unusable, which matters only when no option overrides it.
FrameLayout wav_frames(std::size_t samples, int option, int declared) {
  FrameLayout layout;
  const std::string have = std::to_string(samples) + " sample" + (samples == 1 ? "" : "s");
  if (samples == 0) {
    layout.fault = "no samples";
    return layout;
  }
  // Must precede the next branch, which would otherwise take the negative value as the frame size.
  if (option == 0 && declared < 0) {
    layout.fault = "its clm chunk declares no frame size (give one with --frame-size)";
    return layout;
  }
  if (option != 0 || declared != 0) {
    layout.frame_size = option != 0 ? option : declared;
    if (static_cast<std::size_t>(layout.frame_size) > samples) {
      layout.fault = (option != 0 ? "--frame-size " + std::to_string(option) + " is"
                                  : "its clm chunk declares " + std::to_string(declared) +
                                        " samples a frame,") +
                     " more than the file holds (" + have + ")";
      return layout;
    }
  } else if (samples < 2 * static_cast<std::size_t>(kDefaultFrameSize)) {
    // Fewer than two default frames are kept whole as one frame, so partial comes out as 0.
    layout.frame_size = static_cast<int>(samples);  // a single cycle
  } else {
    layout.frame_size = kDefaultFrameSize;
  }
  layout.ok = true;
  // frame_size cannot be zero here, since an empty file returned early. With 5000 samples and a
  // frame size of 2048 this gives 2 frames and a partial of 904 samples.
  layout.frames = samples / layout.frame_size;
  layout.partial = samples % layout.frame_size;
  return layout;
}

}  // namespace kolvane::view
