// Reading files with a limit, and libsndfile and libpng behind the wavetable functions.
#include "view/wavetable_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/process/fd_io.h"
#include "tables/frame_layout.h"
#include "tables/input_limits.h"
#include "tables/table_recipe.h"

#ifdef KOLVIEW_HAS_SNDFILE
#include <sndfile.h>
#endif

namespace kolvane::view {

// Loads a file into memory under a byte limit and decodes such bytes into first-channel float
// samples, wavetable frames or RGBA pixels. The decoders work on bytes already held, so a read
// comes first and the file's kind then picks the path. For a WAV, read_table and read_recording
// try decode_wav and turn to read_sound only when it reports other_encoding. read_sound has one
// body per build, and have_sound_support tells its callers which, so that they can word the fault.
// No state is kept between calls.
InputFile read_input(const char* path, std::size_t limit) {
  InputFile in;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    in.fault = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return in;
  }
  struct stat info {};
  // A failed fstat counts as not regular, so the loop below alone enforces the limit.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (regular && static_cast<std::uint64_t>(info.st_size) > limit) {
    ::close(fd);
    in.fault = std::string(path) + ": " + too_large_fault(info.st_size);
    return in;
  }
  // Read a block at a time into room set aside once, up to one byte past the
  // limit, so that nothing is copied and no more is held than has been read.
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  in.bytes.reserve(regular ? static_cast<std::size_t>(info.st_size) + 1 : limit + 1);
  for (;;) {
    const std::size_t had = in.bytes.size();
    // With a limit of 10 the step is 11: ten bytes come back short and succeed, eleven fill the
    // step and are refused. The step never reaches 0, because the loop ends once limit + 1 bytes
    // are held.
    const std::size_t step = std::min(kBlock, limit + 1 - had);
    in.bytes.resize(had + step);
    const Transfer t = read_up_to(fd, in.bytes.data() + had, step);
    in.bytes.resize(had + t.bytes);
    if (t.error != 0) {
      in.fault = std::string("cannot read ") + path + ": " + std::strerror(t.error);
      break;
    }
    // A short count without an error is taken as the end of the input, so read_up_to must not
    // return early when a pipe merely pauses.
    if (t.bytes < step) {
      in.ok = true;
      break;
    }
    if (in.bytes.size() > limit) {
      in.fault = std::string(path) + ": " + too_large_fault(kLengthUnknown);
      break;
    }
  }
  ::close(fd);
  if (!in.ok) in.bytes = {};
  return in;
}

// The last byte is passed as -1 for an empty file, since back() on an empty span is undefined.
FileKind kind_of(std::span<const std::uint8_t> bytes, const char* path) {
  return file_kind(bytes.first(std::min(bytes.size(), kFileHeadBytes)),
                   static_cast<long long>(bytes.size()), bytes.empty() ? -1 : bytes.back(), path);
}

bool decode_png(std::span<const std::uint8_t> bytes, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    error = png.message;
    return false;
  }
  // Checked between the header read and the decode, before any pixel buffer exists. The product
  // needs 64 bits: 65536 x 65536 would wrap to 0 in 32.
  if (static_cast<std::uint64_t>(png.width) * png.height > kMaxDrawingPixels) {
    error = "larger than " + std::to_string(kMaxDrawingPixels) + " pixels";
    // Once the begin call has succeeded, leaving without the finish call would leak libpng's read
    // state.
    png_image_free(&png);
    return false;
  }
  // Must be set before the size is computed and the pixels are read: it makes libpng convert any
  // PNG type to the four bytes a pixel that RgbaImage holds.
  png.format = PNG_FORMAT_RGBA;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    error = png.message;
    png_image_free(&png);
    return false;
  }
  return true;
}

namespace {

[[maybe_unused]] constexpr const char* kNoSoundSupport =
    "this kolview was built without sound support (libsndfile), which reading it needs";

}  // namespace

TableReading read_table(std::span<const std::uint8_t> bytes, FileKind kind, int frame_option) {
  TableReading table;
  if (kind == FileKind::kWt) {
    WtReading wt = read_wt(bytes);
    table.ok = wt.ok;
    table.fault = std::move(wt.fault);
    table.frames = std::move(wt.frames);
    table.origin.layout = FrameSource::kWtHeader;
    table.origin.promised = wt.promised;
    table.origin.one_shot = wt.one_shot;
    table.recipe = std::move(wt.recipe);
    // Reads table.recipe, so it has to follow the move out of wt.
    table.origin.recipe_lines = recipe_lines(table.recipe);
    return table;
  }
  std::vector<float> samples;
  WavChunks chunks;
  if (kind == FileKind::kWav) {
    WavSamples wav = decode_wav(bytes, kMaxSamples);
    // Only other_encoding leads on to libsndfile; any other WAV fault is final.
    if (!wav.ok && !wav.other_encoding) {
      table.fault = "not a wavetable: " + wav.fault;
      return table;
    }
    if (!wav.ok) {
      SoundReading sound = read_sound(bytes, kMaxSamples);
      if (!sound.ok) {
        table.fault = "not a wavetable: " + wav.fault + ", and " +
                      (have_sound_support() ? "libsndfile cannot decode it (" + sound.fault + ")"
                                            : sound.fault);
        return table;
      }
      wav.samples = std::move(sound.samples);
    }
    samples = std::move(wav.samples);
    // The chunks are decode_wav's even when libsndfile supplied the samples, so frame and recipe
    // details survive the fallback.
    chunks = wav.chunks;
    table.origin.channels = chunks.channels;
    // The recipe's place is an offset into the whole file and must lie within it, as subspan does
    // no checking. A size of 0 leaves the recipe empty.
    const auto text = std::span(bytes).subspan(chunks.recipe_at, chunks.recipe_size);
    table.recipe.assign(text.begin(), text.end());
  } else {
    SoundReading sound = read_sound(bytes, kMaxSamples);
    if (!sound.ok) {
      table.fault = have_sound_support()
                        ? "not a wavetable: " + sound.fault
                        : std::string(file_kind_name(kind)) + ", and " + sound.fault;
      return table;
    }
    samples = std::move(sound.samples);
    table.origin.channels = sound.channels;
  }
  const FrameLayout layout = sound_frames(samples, frame_option, chunks, "--frame-size");
  if (!layout.ok) {
    table.fault = layout.fault;
    return table;
  }
  table.ok = true;
  table.frames.frame_size = layout.frame_size;
  // Cuts the tail after the last whole frame: 2 frames of 2048 from 5000 samples leave 4096.
  samples.resize(layout.frames * static_cast<std::size_t>(layout.frame_size));
  table.frames.samples = std::move(samples);
  table.origin.layout = layout.source;
  table.origin.partial = layout.partial;
  table.origin.recipe_lines = recipe_lines(table.recipe);
  return table;
}

SoundReading read_recording(std::span<const std::uint8_t> bytes, FileKind kind, std::size_t limit) {
  SoundReading recording;
  if (kind == FileKind::kWav) {
    WavSamples wav = decode_wav(bytes, limit);
    if (wav.ok) {
      recording.ok = true;
      recording.samples = std::move(wav.samples);
      recording.channels = wav.chunks.channels;
      recording.sample_rate = wav.chunks.sample_rate;
      return recording;
    }
    if (!wav.other_encoding) {
      recording.fault = wav.fault;
      return recording;
    }
  }
  // Replaces the whole result, so channels and sample rate come from libsndfile here too, unlike
  // in read_table's WAV fallback.
  recording = read_sound(bytes, limit);
  if (!have_sound_support()) {
    recording.fault = std::string(file_kind_name(kind)) + ", and " + recording.fault;
  } else if (recording.ok && recording.sample_rate <= 0) {
    recording.ok = false;
    recording.fault = "no sample rate";
  }
  return recording;
}

#ifdef KOLVIEW_HAS_SNDFILE

namespace {

// A file held in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
  // A view, not a copy: the caller's bytes must outlive the open SNDFILE.
  std::span<const std::uint8_t> bytes;
  // Stays within 0..bytes.size(), which keeps the count in memory_read from going negative.
  sf_count_t at = 0;
};

sf_count_t memory_length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  // SEEK_SET takes the last branch, base 0. In a 100-byte file, 20 past SEEK_END is clamped to
  // 100.
  const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? size : 0;
  file->at = std::clamp<sf_count_t>(base + offset, 0, size);
  return file->at;
}

sf_count_t memory_read(void* data, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  // At position 90 of 100, a request for 64 bytes gives 10; at the end it gives 0.
  const sf_count_t n = std::min(count, static_cast<sf_count_t>(file->bytes.size()) - file->at);
  std::memcpy(data, file->bytes.data() + file->at, static_cast<std::size_t>(n));
  file->at += n;
  return n;
}

sf_count_t memory_write(const void* /*data*/, sf_count_t /*count*/, void* /*user*/) { return 0; }

sf_count_t memory_tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

SoundReading read_sound(std::span<const std::uint8_t> bytes, std::size_t limit) {
  SoundReading reading;
  MemoryFile memory{bytes};
  SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (file == nullptr) {
    // There is no handle to ask after a failed open, so the null argument fetches libsndfile's
    // error for the open itself.
    reading.fault = sf_strerror(nullptr);
    return reading;
  }
  reading.channels = info.channels;
  reading.sample_rate = info.samplerate;
  if (info.frames > static_cast<sf_count_t>(limit)) {
    reading.fault = too_many_samples_fault(static_cast<std::size_t>(info.frames), limit);
    sf_close(file);
    return reading;
  }
  reading.samples.reserve(static_cast<std::size_t>(std::max<sf_count_t>(info.frames, 0)));
  constexpr sf_count_t kBlock = 4096;
  // sf_readf_float counts frames, not values, so the block needs room for every channel.
  std::vector<float> block(static_cast<std::size_t>(kBlock * info.channels));
  sf_count_t got = 0;
  while ((got = sf_readf_float(file, block.data(), kBlock)) > 0) {
    // A file whose header promised fewer frames than it holds stops at the limit too.
    if (reading.samples.size() + static_cast<std::size_t>(got) > limit) {
      reading.fault =
          too_many_samples_fault(reading.samples.size() + static_cast<std::size_t>(got), limit);
      reading.samples = {};
      sf_close(file);
      return reading;
    }
    for (sf_count_t f = 0; f < got; ++f) {
      // Channels are interleaved: in stereo, frames 0, 1 and 2 take block[0], block[2] and
      // block[4].
      reading.samples.push_back(block[static_cast<std::size_t>(f * info.channels)]);
    }
  }
  // The loop also ends when decoding fails, so the error state tells that from the end of the
  // file. It must be read before sf_close frees the handle.
  reading.ok = sf_error(file) == SF_ERR_NO_ERROR;
  if (!reading.ok) reading.fault = sf_strerror(file);
  sf_close(file);
  return reading;
}

bool have_sound_support() { return true; }

#else

// Keeps the same signature so that callers need no conditional code; channels and sample rate stay
// 0.
SoundReading read_sound(std::span<const std::uint8_t> /*bytes*/, std::size_t /*limit*/) {
  SoundReading reading;
  reading.fault = kNoSoundSupport;
  return reading;
}

bool have_sound_support() { return false; }

#endif

}  // namespace kolvane::view
