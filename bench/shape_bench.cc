// In-process cost of each shaping operation: every line of
// bench/shape_lines.txt applied to the whole table (61 waves) of an example
// picture, in each mode. The browser's figures come from web/bench.mjs over
// the same lines; the goal there is at most 2 ms a line.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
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
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
