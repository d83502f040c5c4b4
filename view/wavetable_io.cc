// libsndfile and libpng behind the wavetable functions.
#include "view/wavetable_io.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/process/fd_io.h"

#ifdef KOLVIEW_HAS_SNDFILE
#include <sndfile.h>
#endif

namespace kolvane::view {

bool read_whole_file(const char* path, std::vector<std::uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bytes.clear();
  constexpr std::size_t kBlock = 1 << 16;
  Transfer t;
  do {
    const std::size_t had = bytes.size();
    bytes.resize(had + kBlock);
    t = read_up_to(fd, bytes.data() + had, kBlock);
    bytes.resize(had + t.bytes);
  } while (t.error == 0 && t.bytes == kBlock);
  ::close(fd);
  if (t.error != 0) {
    error = std::strerror(t.error);
    return false;
  }
  return true;
}

bool decode_png(std::span<const std::uint8_t> bytes, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    error = png.message;
    return false;
  }
  if (static_cast<std::uint64_t>(png.width) * png.height > kMaxDrawingPixels) {
    error = "larger than " + std::to_string(kMaxDrawingPixels) + " pixels";
    png_image_free(&png);
    return false;
  }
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

#ifdef KOLVIEW_HAS_SNDFILE

namespace {

// A file held in memory, read through libsndfile's virtual I/O.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  sf_count_t at = 0;
};

sf_count_t memory_length(void* user) {
  return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

sf_count_t memory_seek(sf_count_t offset, int whence, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const auto size = static_cast<sf_count_t>(file->bytes.size());
  const sf_count_t base = whence == SEEK_CUR ? file->at : whence == SEEK_END ? size : 0;
  file->at = std::clamp<sf_count_t>(base + offset, 0, size);
  return file->at;
}

sf_count_t memory_read(void* data, sf_count_t count, void* user) {
  auto* file = static_cast<MemoryFile*>(user);
  const sf_count_t n = std::min(count, static_cast<sf_count_t>(file->bytes.size()) - file->at);
  std::memcpy(data, file->bytes.data() + file->at, static_cast<std::size_t>(n));
  file->at += n;
  return n;
}

sf_count_t memory_write(const void* /*data*/, sf_count_t /*count*/, void* /*user*/) { return 0; }

sf_count_t memory_tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

}  // namespace

SoundReading read_sound(std::span<const std::uint8_t> bytes) {
  SoundReading reading;
  MemoryFile memory{bytes};
  SF_VIRTUAL_IO io{memory_length, memory_seek, memory_read, memory_write, memory_tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  if (file == nullptr) {
    reading.fault = sf_strerror(nullptr);
    return reading;
  }
  reading.channels = info.channels;
  const WavChunks chunks = read_wav_chunks(bytes);
  reading.declared = chunks.ok ? chunks.declared : 0;
  constexpr sf_count_t kBlock = 4096;
  std::vector<float> block(static_cast<std::size_t>(kBlock * info.channels));
  sf_count_t got = 0;
  while ((got = sf_readf_float(file, block.data(), kBlock)) > 0) {
    for (sf_count_t f = 0; f < got; ++f) {
      reading.samples.push_back(block[static_cast<std::size_t>(f * info.channels)]);
    }
  }
  reading.ok = sf_error(file) == SF_ERR_NO_ERROR;
  if (!reading.ok) reading.fault = sf_strerror(file);
  sf_close(file);
  return reading;
}

bool have_sound_support() { return true; }

#else

SoundReading read_sound(std::span<const std::uint8_t> /*bytes*/) {
  SoundReading reading;
  reading.fault =
      "this kolview was built without sound support (libsndfile), which importing a WAV needs";
  return reading;
}

bool have_sound_support() { return false; }

#endif

}  // namespace kolvane::view
