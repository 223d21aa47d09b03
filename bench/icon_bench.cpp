// Question: how long does EncodeIconFile take to turn a 256 x 256 true-colour
// icon image (a photo-like picture with tens of thousands of colours) into a
// 256-colour icon, against the 100 ms an author may wait at a build?
#include "bench_support.h"

#include "compiler/core/icon_file.h"

#include <cstdint>

namespace {

using ebook::compiler::IconImage;

// Smooth gradients with a little noise: nearly every pixel its own colour,
// the hard case for the palette.
IconImage Photo(int size) {
    IconImage image;
    image.width = image.height = size;
    image.bitCount = 32;
    std::uint32_t noise = 12345;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            noise = noise * 1103515245u + 12345u;
            const std::uint32_t r = (x * 255 / size + (noise >> 28)) & 0xFF;
            const std::uint32_t g = (y * 255 / size + (noise >> 24 & 7)) & 0xFF;
            const std::uint32_t b = ((x + y) * 127 / size + (noise >> 20 & 15)) & 0xFF;
            image.pixels.push_back(0xFF000000u | r << 16 | g << 8 | b);
            image.transparent.push_back(x + y < 8);
        }
    }
    return image;
}

void BM_EncodeIconFile256(benchmark::State &state) {
    const IconImage image = Photo(256);
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::compiler::EncodeIconFile(image, 2));
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_EncodeIconFile256)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_EncodeIconFile32(benchmark::State &state) {
    const IconImage image = Photo(32);
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::compiler::EncodeIconFile(image, 2));
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_EncodeIconFile32)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double seconds = reporter.CpuSeconds("BM_EncodeIconFile256");
    if (seconds > 0)
        ebook::bench::PrintRatio("EncodeIconFile 256x256 at 8 bits / 100 ms, CPU time",
                                 seconds / 0.1, "<= 1");
    benchmark::Shutdown();
}
