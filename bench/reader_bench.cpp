// Two questions about the reader:
//  1. How long from process start until the first page has loaded?
//  2. Does serving a page get slower as the eBook grows? The same pages are
//     served from an eBook of 10 pages and from one of 10,000 blocks / 200 MB.
#include "bench_support.h"

#include "container/block_buffer.h"
#include "container/block_index.h"
#include "container/compression.h"
#include "reader/TeProtocol.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kServedPages = 10;
constexpr std::size_t kBigBlocks = 10000;
constexpr std::size_t kBigImageSize = 200u << 20;

// i = 3 gives "chapter3/page3.htm", so each served page sits in its own folder.
std::string PageName(int i) {
    return "chapter" + std::to_string(i) + "/page" + std::to_string(i) + ".htm";
}

// About 60 KB of HTML, 20 KB compressed: a long chapter.
std::string PageText(int i) {
    std::string html = "<html><head><title>Page " + std::to_string(i) + "</title></head><body>";
    std::string noise;
    ebook::bench::FillNoise(noise, 15000, static_cast<std::uint64_t>(i) + 7);
    // Each noise byte picks one of the 19 characters in the literal. The first part of the page is
    // therefore irregular text with stray '<' and '>', followed by the regular paragraphs.
    for (unsigned char c : noise)
        html += "abcdefghijklmnop <>"[c % 19];
    for (int p = 0; p < 300; ++p)
        html += "<p>Paragraph " + std::to_string(p) + " of the chapter, with ordinary words.</p>\n";
    return html + "</body></html>";
}

struct Book {
    std::string bytes;
    ebook::BlockIndex index;
};

std::unique_ptr<Book> MakeBook(bool big) {
    auto book = std::make_unique<Book>();
    std::string program;
    ebook::bench::FillNoise(program, 2u << 20, 1);
    book->bytes = program + "#1!#";
    std::string filler;
    // The small book has no fillers, so only the ten served pages follow the program. The big book
    // has 9,990 fillers plus the ten pages, making 10,000 blocks.
    const std::size_t fillers = big ? kBigBlocks - kServedPages : 0;
    // With the 2 MiB program in front, each big-book filler is (209,715,200 − 2,097,152) / 10,000
    // = 20,761 bytes of noise.
    const std::size_t fillerSize = big ? (kBigImageSize - program.size()) / kBigBlocks : 0;
    // The served pages sit spread over the book, between the fillers.
    for (std::size_t i = 0, served = 0; i < fillers + kServedPages; ++i) {
        // The step is (fillers + 10) / 10. In the big book it is 1,000, so pages land at blocks 0,
        // 1,000, up to 9,000. In the small book it is 1, so every block is a served page; the
        // served count stops placement after ten.
        if (served < kServedPages && i % ((fillers + kServedPages) / kServedPages) == 0) {
            const int n = static_cast<int>(served++);
            ebook::AppendBlock(book->bytes, PageName(n), ebook::CompressBytes(PageText(n)));
        } else {
            ebook::bench::FillNoise(filler, fillerSize, i + 100);
            ebook::AppendBlock(book->bytes, "filler/" + std::to_string(i) + ".htm", filler);
        }
    }
    // The index is built only after the last block is appended, so it covers every page that Serve
    // asks for.
    book->index = ebook::BlockIndex(book->bytes);
    return book;
}

const Book &SmallBook() {
    // The static builds each book once, on first use. That happens when SmallBook() or BigBook()
    // is evaluated as Serve's argument, before Serve's timed loop begins.
    static const auto book = MakeBook(false);
    return *book;
}
const Book &BigBook() {
    static const auto book = MakeBook(true);
    return *book;
}

void Serve(benchmark::State &state, const Book &book) {
    const ebook::reader::TeProtocol protocol(book.index);
    std::vector<QUrl> urls;
    for (int i = 0; i < kServedPages; ++i)
        urls.emplace_back(QString::fromStdString("ebook://book/" + PageName(i)));
    std::size_t i = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // The ten URLs are served in turn, the same set in the same order for both books, so the
        // two runs differ only in the book behind the index.
        const auto answer = protocol.Serve(urls[i++ % urls.size()]);
        // Bytes are summed from the bodies actually returned. The book_MB counter shows which book
        // a result line belongs to.
        bytes += answer.body.size();
        benchmark::DoNotOptimize(answer.body.constData());
    }
    state.SetBytesProcessed(bytes);
    state.counters["book_MB"] = static_cast<double>(book.bytes.size()) / (1 << 20);
}

void BM_ServePageSmallBook(benchmark::State &state) {
    Serve(state, SmallBook());
}
void BM_ServePageBigBook(benchmark::State &state) {
    Serve(state, BigBook());
}
BENCHMARK(BM_ServePageSmallBook)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_ServePageBigBook)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

QString ReaderProgram() {
    const QString fromEnv = qEnvironmentVariable("EBOOK_READER");
    // Without EBOOK_READER, the reader is looked for at ../reader/ebook relative to this program's
    // folder.
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + "/../reader/ebook"
                             : fromEnv;
}

// Process start to "loaded <url>" on stdout, with a one-page eBook.
void StartToFirstPage(benchmark::State &state, char mode) {
    QFile reader(ReaderProgram());
    QTemporaryDir dir;
    if (!reader.open(QIODevice::ReadOnly) || !dir.isValid()) {
        state.SkipWithError("reader program not found (set EBOOK_READER)");
        return;
    }
    const QByteArray program = reader.readAll();
    // The eBook is the reader's own bytes with blocks appended after them.
    std::string image(program.constData(), static_cast<std::size_t>(program.size()));
    std::string data = "1111111111"
                       "0011000000"
                       "0000000000"
                       "00"
                       "20111"
                       "0";
    // Position 17 of the settings string is the only place where the two start-up benchmarks
    // differ. BM_StartToFirstPageMemory passes '0' and BM_StartToFirstPageFolder passes '1'.
    data[17] = mode;
    ebook::AppendBlock(
        image, "XSE1.QVOC",
        ebook::CompressBytes("[cSettings]\r\nDATA=" + data + "\r\nhome=index.htm\r\n"));
    // index.htm is the page named by the home= line of the settings block, and it holds
    // PageText(0).
    ebook::AppendBlock(image, "index.htm", ebook::CompressBytes(PageText(0)));
    const QString book = dir.filePath("book");
    QFile out(book);
    out.open(QIODevice::WriteOnly);
    out.write(image.data(), static_cast<qint64>(image.size()));
    out.close();
    // Owner execute permission lets QProcess start the file directly as a program.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("EBOOK_TEST_QUIT_AFTER_LOAD", "1");
    // The offscreen platform lets the reader run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        process.start(book, {});
        bool loaded = false;
        // Each wait allows 30 s for more output. The loop ends once a chunk contains "loaded " or
        // no output arrives in time.
        while (!loaded && process.waitForReadyRead(30000))
            loaded = process.readAllStandardOutput().contains("loaded ");
        // The time is taken before waitForFinished, so the reader's shutdown is not counted.
        // UseManualTime reports this figure in place of the loop's own timing.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        process.waitForFinished(30000);
        if (!loaded) {
            // SkipWithError marks the run as failed, and the reporter keeps no times for failed
            // runs.
            state.SkipWithError("the eBook did not report its first page");
            return;
        }
    }
}
void BM_StartToFirstPageMemory(benchmark::State &state) {
    StartToFirstPage(state, '0');
}
void BM_StartToFirstPageFolder(benchmark::State &state) {
    StartToFirstPage(state, '1');
}
BENCHMARK(BM_StartToFirstPageMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_StartToFirstPageFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv) {
    // A QCoreApplication must exist before QProcess and applicationDirPath are used.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ebook::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double small = reporter.Seconds("BM_ServePageSmallBook");
    const double big = reporter.Seconds("BM_ServePageBigBook");
    // The two books are compared by real time here, not CPU time. A ratio near 1 means that
    // serving a page does not slow down as the book grows.
    if (small > 0 && big > 0)
        ebook::bench::PrintRatio("serve one page: 200 MB book / 10-page book", big / small,
                                 "1.0 within noise");
    const double memory = reporter.Seconds("BM_StartToFirstPageMemory");
    if (memory > 0)
        std::printf("start to first page: memory mode %.0f ms, folder mode %.0f ms\n", memory * 1e3,
                    reporter.Seconds("BM_StartToFirstPageFolder") * 1e3);
    benchmark::Shutdown();
    return 0;
}
