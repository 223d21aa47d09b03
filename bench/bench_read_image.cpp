// ReadOwnImage of a 200 MB program file against `cat file > /dev/null`, both
// from a warm page cache. The program copies itself with 200 MB of blocks
// appended (as an eBook is made) and runs that copy to measure.
#include "bench_support.h"

#include "container/block_buffer.h"
#include "container/file_io.h"
#include "platform/own_program.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void BM_ReadOwnImage(benchmark::State &state) {
    for (auto _ : state) {
        ebook::BlockBuffer buffer;
        buffer.ReadOwnImage();
        benchmark::DoNotOptimize(buffer.view().data());
    }
    // The file size is read from OwnProgramFile, which in the measuring child is the enlarged
    // copy. The bytes-processed figure therefore covers the 200 MB image.
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * fs::file_size(ebook::platform::OwnProgramFile())));
}
// Real time is used because BM_Cat's work runs in a child process whose CPU time this process does
// not see. Every benchmark here uses real time, so all four ratios compare like with like.
BENCHMARK(BM_ReadOwnImage)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Mapping plus one read per 4 KiB page, so every byte is within reach as
// after cat's pass over the file.
void BM_ReadOwnImageTouched(benchmark::State &state) {
    for (auto _ : state) {
        ebook::BlockBuffer buffer;
        buffer.ReadOwnImage();
        const std::string_view image = buffer.view();
        unsigned sum = 0;
        // Reading one byte every 4096 touches each page once. Summing those bytes and passing the
        // sum to DoNotOptimize keeps the reads from being dropped.
        for (std::size_t i = 0; i < image.size(); i += 4096)
            sum += static_cast<unsigned char>(image[i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * fs::file_size(ebook::platform::OwnProgramFile())));
}
BENCHMARK(BM_ReadOwnImageTouched)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The same bytes copied into a string, as ReadFileBytes gives them.
void BM_ReadFileBytes(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ebook::ReadFileBytes(ebook::platform::OwnProgramFile()));
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * fs::file_size(ebook::platform::OwnProgramFile())));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_Cat(benchmark::State &state) {
    const std::string command =
        "cat '" + ebook::platform::OwnProgramFile().string() + "' > /dev/null";
    for (auto _ : state) {
        // Any nonzero status from system, from cat or from the shell, marks the run as failed. The
        // reporter then records nothing for BM_Cat, and the ratio lines that need it print
        // nothing.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * fs::file_size(ebook::platform::OwnProgramFile())));
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int Measure(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    ebook::ReadFileBytes(ebook::platform::OwnProgramFile()); // warm the page cache
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    using Clock = ebook::bench::RecordingReporter::Clock;
    reporter.PrintTimeRatio("ReadOwnImage time / cat time (warm)", "BM_ReadOwnImage", "BM_Cat",
                            "<= 1.5", Clock::Real);
    reporter.PrintTimeRatio("ReadOwnImage + a read per page time / cat time (warm)",
                            "BM_ReadOwnImageTouched", "BM_Cat", "<= 1.5", Clock::Real);
    reporter.PrintTimeRatio("ReadFileBytes time / cat time (warm, for comparison)",
                            "BM_ReadFileBytes", "BM_Cat", "none", Clock::Real);
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    // The variable marks the re-executed copy. That copy measures, while the first process only
    // builds it and waits.
    if (std::getenv("EBOOK_BENCH_BIG_COPY"))
        return Measure(argc, argv);

    char folder[] = "/tmp/ebook-bench-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so folder then holds the name of the directory it
    // created.
    if (!::mkdtemp(folder))
        return 1;
    const fs::path big = fs::path(folder) / "bench_read_image_200mb";
    {
        // The braces end the life of the 200 MB string before the fork, so the waiting parent does
        // not keep a copy of the image.
        std::string image = ebook::ReadFileBytes(ebook::platform::OwnProgramFile());
        std::string payload;
        ebook::bench::FillNoise(payload, 2u << 20, 3);
        // 100 blocks of 2 MiB noise add about 200 MiB to the program's own bytes.
        for (int i = 0; i < 100; ++i)
            ebook::AppendBlock(image, "page" + std::to_string(i) + ".htm", payload);
        ebook::WriteBytesToFile(image, big);
        // 0755 makes the copy executable, which execv needs.
        fs::permissions(big, fs::perms(0755));
    }
    ::setenv("EBOOK_BENCH_BIG_COPY", "1", 1);
    int status = 1;
    // The variable was set before fork, so the child inherits it and takes the Measure branch
    // instead of building yet another copy.
    const pid_t child = ::fork();
    // argv passes through unchanged, so benchmark flags given to the first process reach the one
    // that measures. If execv fails, _exit leaves with 127 without running exit handlers or
    // flushing stdio buffers inherited from the parent.
    if (child == 0) {
        ::execv(big.c_str(), argv);
        ::_exit(127);
    }
    if (child > 0)
        ::waitpid(child, &status, 0);
    fs::remove_all(folder);
    // If fork fails, status stays 1, which WIFEXITED does not take as a normal exit, so main
    // returns 1. Otherwise the child's exit code is passed through. The folder is removed in both
    // cases.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
