// In-process cost of each shaping operation: every line of
// bench/shape_lines.txt applied to the whole table (61 waves) of an example
// picture, in each mode. The browser's figures come from web/bench.mjs over
// the same lines; the goal there is at most 2 ms a line. Then whole recipes
// replayed in one call: the longest (262 144 lines of odd), cheap lines
// (range, comments) and a recipe of lines that are all different.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "shape/recipe.h"

namespace {

using namespace kolvane;

std::string source_file(const std::string& name) {
  std::ifstream in(std::string(KOLVANE_SOURCE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

WavePicture example(const std::string& name) {
  const std::string bytes = source_file(name);
  WavePicture p;
  for (std::size_t k = 0; k < p.bytes.size() && k < bytes.size(); ++k)
    p.bytes[k] = static_cast<std::uint8_t>(bytes[k]);
  return p;
}

void shape_line(benchmark::State& state, const std::string& line, shape::ShapeMode mode,
                const WavePicture& start) {
  WavePicture picture = start;
  shape::RecipeFault fault;
  for (auto _ : state) {
    picture = start;
    shape::Range range;
    if (!shape::run_recipe(line, mode, range, picture, fault))
      state.SkipWithError(fault.reason.c_str());
    benchmark::DoNotOptimize(picture);
  }
}

// Replays `text` in `mode` on `start`, one line at a time through the
// replay's steps, as kolview does (keeping each line's result, as the page does).
void replay(benchmark::State& state, const std::string& text, shape::ShapeMode mode,
            const WavePicture& start) {
  const auto r = std::make_unique<shape::Replay>();
  shape::ShapeState from;
  from.mode = mode;
  int lines = 0;
  for (auto _ : state) {
    shape::ReplayStatus status = shape::start_replay(*r, text, from, start, true);
    while (status == shape::ReplayStatus::kRunning) status = shape::replay_lines(*r, 4096);
    if (status == shape::ReplayStatus::kFailed) state.SkipWithError(r->fault.reason.c_str());
    lines = r->lines_read;
    benchmark::DoNotOptimize(r->picture);
  }
  state.counters["per_line_us"] =
      benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string repeated(const std::string& lines, int count) {
  std::string text;
  for (int k = 0; k < count; ++k) text += lines;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  static const WavePicture direct = example("examples/shapes.pic");
  static const WavePicture synthesis = example("examples/sine_to_saw.pic");
  const std::string text = source_file("bench/shape_lines.txt");
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] == '#') continue;
    benchmark::RegisterBenchmark(("t/" + line).c_str(), shape_line, line, shape::ShapeMode::kDirect,
                                 direct)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("w/" + line).c_str(), shape_line, line,
                                 shape::ShapeMode::kSynthesis, synthesis)
        ->Unit(benchmark::kMicrosecond);
  }
  const std::string different = [] {
    std::string text;
    for (int k = 0; k < 1024; ++k) text += "tilt " + std::to_string(k % 200 - 100) + "\n";
    return text;
  }();
  const std::pair<const char*, std::string> recipes[] = {
      {"262144 x odd", repeated("odd\n", shape::kMaxRecipeLines)},
      {"65536 x range, comment", repeated("range 3 50\n# a comment\n", 32768)},
      {"1024 different tilts", different},
  };
  for (const auto& [name, recipe] : recipes) {
    benchmark::RegisterBenchmark((std::string("replay t/") + name).c_str(), replay, recipe,
                                 shape::ShapeMode::kDirect, direct)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
