// In-process costs of a conversion's stages: the plain transform (for
// comparison), the synthesis kernel on one column, the synthesis of one
// picture without and with its scaling, and writing each dump into memory.
#include <benchmark/benchmark.h>

#include <random>

#include "core/conversion.h"
#include "tests/reference/fft.h"
#include "core/synthesis_kernel.h"
#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"

namespace {

using namespace kolvane;

WavePicture test_picture() {
  std::mt19937 rng(7);
  WavePicture p;
  for (std::uint8_t& b : p.bytes) b = static_cast<std::uint8_t>(rng());
  return p;
}

// The transform as stated, which the converters no longer run.
void BM_InverseFft128(benchmark::State& state) {
  double re[kPeriodSamples] = {};
  double im[kPeriodSamples] = {};
  for (int h = 1; h <= kSamplesPerWave; ++h) im[h] = 255 - h;
  for (auto _ : state) {
    fft_radix2(re, im, kPeriodSamples, false);
    benchmark::DoNotOptimize(re);
  }
}
BENCHMARK(BM_InverseFft128);

// What the converters run instead, once per column.
void BM_SynthesizeWave(benchmark::State& state) {
  const WavePicture picture = test_picture();
  double wave[kSamplesPerWave];
  for (auto _ : state) {
    synthesize_wave(picture, 7, wave);
    benchmark::DoNotOptimize(wave);
  }
}
BENCHMARK(BM_SynthesizeWave);

void BM_SynthesizePicture(benchmark::State& state) {
  const WavePicture picture = test_picture();
  WaveSet waves;
  for (auto _ : state) {
    synthesize_waves(picture, waves);
    benchmark::DoNotOptimize(waves);
  }
}
BENCHMARK(BM_SynthesizePicture);

void BM_SynthesizeAndScalePicture(benchmark::State& state) {
  const WavePicture picture = test_picture();
  WaveSet waves;
  WaveSamples samples;
  for (auto _ : state) {
    synthesize_waves(picture, waves);
    scale_waves(waves, samples);
    benchmark::DoNotOptimize(samples);
  }
}
BENCHMARK(BM_SynthesizeAndScalePicture);

void write_dump(benchmark::State& state, DumpWriter writer) {
  const WavePicture picture = test_picture();
  const WaveSamples samples = direct_waves(picture);
  for (auto _ : state) {
    NibbleWriter out;
    writer(out, samples);
    benchmark::DoNotOptimize(out.bytes().data());
  }
}
void BM_WriteFirstGenerationDump(benchmark::State& state) { write_dump(state, write_gen1_dump); }
void BM_WriteSecondGenerationDump(benchmark::State& state) { write_dump(state, write_gen2_dump); }
BENCHMARK(BM_WriteFirstGenerationDump);
BENCHMARK(BM_WriteSecondGenerationDump);

// A whole conversion as the programs and the browser build run it: picture to
// first-generation dump, in synthesis (w) and direct (t) mode.
void BM_ConvertPicture(benchmark::State& state) {
  const WavePicture picture = test_picture();
  const ConversionMode mode =
      state.range(0) == 0 ? ConversionMode::kSynthesis : ConversionMode::kDirect;
  for (auto _ : state) {
    Conversion work;
    (void)convert_picture(picture, mode, write_gen1_dump, work);
    benchmark::DoNotOptimize(work.dump.bytes().data());
  }
  state.SetLabel(mode == ConversionMode::kSynthesis ? "w" : "t");
}
BENCHMARK(BM_ConvertPicture)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
