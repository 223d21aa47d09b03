// CompressBytes / DecompressBytes against direct zlib calls on the same 50 MB
// of HTML-like text.
#include "bench_support.h"

#include "container/compression.h"

#include <zlib.h>

#include <memory>
#include <random>

namespace {

const std::string &Text() {
    static const std::string text = [] {
        // The two non-ASCII entries are UTF-8 byte sequences, so the text holds multi-byte
        // characters among the ASCII words.
        static const char *const words[] = {"the",
                                            "reader",
                                            "page",
                                            "chapter",
                                            "table",
                                            "of",
                                            "contents",
                                            "book",
                                            "search",
                                            "\xE7\x9B\xAE\xE5\xBD\x95",
                                            "\xE6\x90\x9C\xE7\xB4\xA2",
                                            "window",
                                            "and",
                                            "a",
                                            "link",
                                            "picture",
                                            "style",
                                            "folder",
                                            "compiler",
                                            "settings",
                                            "toolbar",
                                            "button"};
        // A fixed seed makes the text, and so the compressed size that main prints, the same on
        // every run.
        std::mt19937 random(42);
        std::string made;
        // The loop stops only after the text passes 50 MiB (52,428,800 bytes), so the last
        // paragraph overshoots a little. Reserving 51 MiB lets the whole text grow without
        // reallocating.
        made.reserve(51u << 20);
        while (made.size() < (50u << 20)) {
            // Each paragraph gets one of 40 section classes, 20 to 79 words with a comma after
            // about one word in nine, and a link to one of 1000 pages. This gives the text the
            // repeated structure of HTML.
            made += "<div class=\"section s" + std::to_string(random() % 40) + "\">\n<p>";
            const int count = 20 + static_cast<int>(random() % 60);
            for (int i = 0; i < count; ++i) {
                made += words[random() % (sizeof words / sizeof words[0])];
                made += (random() % 9 == 0) ? ", " : " ";
            }
            made += "<a href=\"page" + std::to_string(random() % 1000) +
                    ".htm\">more</a></p>\n</div>\n";
        }
        return made;
    }();
    return text;
}

const std::string &Compressed() {
    // The text is compressed once and shared by both decompression benchmarks, so they decompress
    // identical input.
    static const std::string compressed = ebook::CompressBytes(Text());
    return compressed;
}

void BM_CompressBytes(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::CompressBytes(Text()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
// Iterations(4) fixes the count instead of letting the library choose it, so each compression
// benchmark makes exactly four passes over the 50 MiB.
BENCHMARK(BM_CompressBytes)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_RawCompress2(benchmark::State &state) {
    const std::string &text = Text();
    for (auto _ : state) {
        // compressBound gives the largest size compress2 can produce for this input, so the buffer
        // always fits. compress2 then writes the real compressed length back into size. The
        // allocation sits inside the timed loop, so each pass pays for it.
        uLongf size = compressBound(text.size());
        std::unique_ptr<Bytef[]> out(new Bytef[size]);
        compress2(out.get(), &size, reinterpret_cast<const Bytef *>(text.data()), text.size(),
                  Z_DEFAULT_COMPRESSION);
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawCompress2)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_DecompressBytes(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::DecompressBytes(Compressed()));
    // Throughput is counted in bytes of the original text, which is the output here, so it
    // compares directly with the compression figures.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_DecompressBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The direct call knows the output size in advance; DecompressBytes does not.
void BM_RawUncompress(benchmark::State &state) {
    const std::string &compressed = Compressed();
    for (auto _ : state) {
        // Text().size() is exactly the decompressed length, so one allocation of that size holds
        // the output.
        uLongf size = Text().size();
        std::unique_ptr<Bytef[]> out(new Bytef[size]);
        uncompress(out.get(), &size, reinterpret_cast<const Bytef *>(compressed.data()),
                   compressed.size());
        benchmark::DoNotOptimize(out.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Text().size()));
}
BENCHMARK(BM_RawUncompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Forcing the compression here keeps it out of the first decompression benchmark and lets the
    // size line below print at once.
    Compressed();
    std::printf("text: %zu bytes, compressed: %zu bytes\n", Text().size(), Compressed().size());
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The goals allow CompressBytes and DecompressBytes at most 5% more CPU time than the bare
    // zlib calls. A ratio prints only if both benchmarks of its pair ran without error.
    reporter.PrintTimeRatio("CompressBytes / compress2, CPU time", "BM_CompressBytes",
                            "BM_RawCompress2", "<= 1.05");
    reporter.PrintTimeRatio("DecompressBytes / uncompress, CPU time", "BM_DecompressBytes",
                            "BM_RawUncompress", "<= 1.05");
    benchmark::Shutdown();
}
