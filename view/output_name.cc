// The formats that output names can promise, by extension.
#include "view/output_name.h"

#include <array>

#include "view/exit_status.h"
#include "view/output_file.h"

namespace kolvane::view {

namespace {

// A row of the table that wrong_output_name searches. The match is exact against what extension_of
// returns, so an entry in upper case or without its dot would never be found.
struct Format {
  std::string_view extension;  // lower case, with its dot
  // Goes between the parentheses of the refusal, hence the article.
  std::string_view what;
};

// The formats a user may mean by an output's extension.
constexpr std::array<Format, 24> kFormats = {{
    {".png", "a PNG image"},    {".jpg", "a JPEG image"},  {".jpeg", "a JPEG image"},
    {".gif", "a GIF image"},    {".bmp", "a BMP image"},   {".tif", "a TIFF image"},
    {".tiff", "a TIFF image"},  {".webp", "a WebP image"}, {".svg", "an SVG image"},
    {".pdf", "a PDF document"}, {".wav", "a WAV file"},    {".wave", "a WAV file"},
    {".mp3", "an MP3 file"},    {".flac", "a FLAC file"},  {".ogg", "an Ogg file"},
    {".opus", "an Opus file"},  {".aif", "an AIFF file"},  {".aiff", "an AIFF file"},
    {".m4a", "an AAC file"},    {".mid", "a MIDI file"},   {".wt", "a .wt wavetable"},
    {".pic", "a raw picture"},  {".syx", "a dump"},        {".txt", "a text file"},
}};

struct Command {
  std::string_view name;
  std::string_view writes;  // what the refusal says the command writes
  // A command with a single extension fills the second place with "".
  std::string_view own[2];  // the extensions of what it writes
};

// A command without a row here has no output name refused, whatever the extension.
constexpr std::array<Command, 6> kCommands = {{
    {"picture", "a raw picture (.pic)", {".pic", ""}},
    {"plot", "a PNG image (.png)", {".png", ""}},
    {"listen", "a WAV file (.wav)", {".wav", ".wave"}},
    {"export", "a WAV file (.wav) or a .wt wavetable (.wt)", {".wav", ".wt"}},
    {"import", "a raw picture (.pic)", {".pic", ""}},
    {"shape", "a raw picture (.pic)", {".pic", ""}},
}};

// The extension of the last part of `path`, in lower case with its dot; ""
// when it has none.
std::string extension_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the last part counts: in "out.png/waves" the dot belongs to the folder, so there is no
  // extension.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // A leading dot marks a hidden file, so ".png" has no extension, while "a.tar.PNG" gives ".png".
  if (dot == std::string_view::npos || dot == 0) return "";
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return extension;
}

}  // namespace

std::string wrong_output_name(std::string_view command, std::string_view output) {
  const std::string extension = extension_of(output);
  for (const Command& c : kCommands) {
    if (c.name != command) continue;
    // An empty extension must not count as a match with the "" filler; it goes on to the search
    // below, finds no format and is accepted there.
    if (!extension.empty() && (extension == c.own[0] || extension == c.own[1])) return "";
    std::string_view names;
    for (const Format& f : kFormats) {
      if (f.extension == extension) names = f.what;
    }
    // An extension outside kFormats, such as ".data", promises nothing that the output could
    // break.
    if (names.empty()) return "";
    // For plot and "waves.jpg": "plot writes a PNG image (.png), not waves.jpg (a JPEG image)".
    return std::string(c.name) + " writes " + std::string(c.writes) + ", not " +
           std::string(output) + " (" + std::string(names) + ")";
  }
  return "";
}

OutputRefusal refuse_output(std::string_view command, const char* input, const char* output) {
  OutputRefusal refusal;
  if (output_names_input(input, output)) {
    refusal.status = kFailed;
    refusal.line = std::string("cannot write ") + output + ": it is the input " + input;
    return refusal;
  }
  refusal.line = wrong_output_name(command, output);
  // An empty line leaves the status at 0, so the two fields always agree.
  if (!refusal.line.empty()) refusal.status = kUsage;
  return refusal;
}

}  // namespace kolvane::view
