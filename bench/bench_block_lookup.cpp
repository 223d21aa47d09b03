// Block lookup in a 200 MB image of 10,000 blocks: the plain linear search
// for "#1!#" + name + 0xB6 against the one-pass index.
#include "bench_support.h"

#include "container/block_buffer.h"
#include "container/block_index.h"

#include <memory>
#include <vector>

namespace {

// Each payload is (209,715,200 − 2,097,156) / 10,000 = 20,761 bytes, because the noise program
// plus "#1!#" takes 2,097,156 bytes at the front, so blocks sit about 20 KB apart across the whole
// image.
constexpr std::size_t kBlocks = 10000;
constexpr std::size_t kImageSize = 200u << 20;

struct Image {
    std::string bytes;
    std::vector<std::string> names;
};

const Image &TheImage() {
    static const Image image = [] {
        Image made;
        std::string program;
        ebook::bench::FillNoise(program, 2u << 20, 1);
        program += "#1!#"; // the marker constant inside a reader program
        made.bytes.reserve(kImageSize + kBlocks * 100);
        made.bytes = program;
        const std::size_t payloadSize = (kImageSize - program.size()) / kBlocks;
        std::string payload;
        for (std::size_t i = 0; i < kBlocks; ++i) {
            // Names put 100 pages in each chapter folder: block 1234 is named
            // "chapter12/page1234.htm".
            made.names.push_back("chapter" + std::to_string(i / 100) + "/page" + std::to_string(i) +
                                 ".htm");
            ebook::bench::FillNoise(payload, payloadSize, i + 2);
            ebook::AppendBlock(made.bytes, made.names.back(), payload);
        }
        return made;
    }();
    return image;
}

// Lookups spread over the whole image, the same sequence for both methods.
const std::string &NameFor(std::size_t i) {
    // 7919 shares no factor with 10,000, so i * 7919 % 10,000 visits every block once in each
    // 10,000 lookups, in a scattered order: i = 1 gives block 7919 and i = 2 gives block 5838.
    return TheImage().names[(i * 7919) % kBlocks];
}

void BM_LinearLookup(benchmark::State &state) {
    const std::string_view image = TheImage().bytes;
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::FindRawPayloadView(image, NameFor(i++)));
}
BENCHMARK(BM_LinearLookup)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_IndexedLookup(benchmark::State &state) {
    // The index is built before the timed loop, so only Find is measured here; BM_IndexPass times
    // the build itself.
    const ebook::BlockIndex index(TheImage().bytes);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.Find(NameFor(i++)));
}
BENCHMARK(BM_IndexedLookup)->Unit(benchmark::kMicrosecond);

void BM_IndexPass(benchmark::State &state) {
    const std::string_view image = TheImage().bytes;
    for (auto _ : state) {
        ebook::BlockIndex index(image);
        benchmark::DoNotOptimize(index.entries().size());
    }
    // Counting the whole image per iteration turns the timing into a throughput, which main reads
    // back as GB/s.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_IndexPass)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Building the image here, before any benchmark runs, keeps its cost out of the first
    // benchmark that would touch it.
    TheImage();
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTimeRatio("linear lookup / indexed lookup, CPU time", "BM_LinearLookup",
                            "BM_IndexedLookup", ">= 1000");
    const double pass = reporter.CpuSeconds("BM_IndexPass");
    // CpuSeconds returns 0 when BM_IndexPass did not run or failed, so this guard prevents a
    // division by zero. The image, block headers included, is a little over 200 MiB, so a pass of
    // 0.1 s reads about 2.1 GB/s.
    if (pass > 0)
        ebook::bench::PrintRatio("index pass throughput (CPU time), GB/s",
                                 TheImage().bytes.size() / pass / 1e9, ">= 1");
    benchmark::Shutdown();
}
