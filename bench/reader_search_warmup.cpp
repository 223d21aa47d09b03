// Does the window stay responsive while the search pane reads every page on
// all cores? The pane is opened over the Python documentation book (see
// python_doc_book.h) and a 5 ms timer on the window thread records how late
// each of its ticks comes, first for one second with nothing running (the
// machine's own jitter), then during the whole warm-up.
#include "bench_support.h"
#include "python_doc_book.h"

#include "container/block_index.h"
#include "container/ebook_layout.h"
#include "reader/SearchPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTickMs = 5;

// Lateness of each tick of a precise timer, in milliseconds.
class TickRecorder {
  public:
    explicit TickRecorder(QObject *parent) : timer_(parent) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            late_.push_back(double(now - last_) / 1e6 - kTickMs);
            last_ = now;
        });
    }
    void Start() {
        late_.clear();
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    void Stop() { timer_.stop(); }
    double ElapsedMs() const { return double(clock_.nsecsElapsed()) / 1e6; }
    // Prints the lateness figures; returns the largest.
    double Print(const char *what) {
        std::vector<double> sorted = late_;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) {
            return sorted.empty() ? 0.0 : sorted[std::size_t(q * double(sorted.size() - 1))];
        };
        std::printf("%-24s %6zu ticks in %7.0f ms; late by: median %6.2f ms, 99%% %6.2f ms, "
                    "max %6.2f ms\n",
                    what, sorted.size(), ElapsedMs(), at(0.5), at(0.99),
                    sorted.empty() ? 0.0 : sorted.back());
        return sorted.empty() ? 0.0 : sorted.back();
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<double> late_;
};

} // namespace

int main(int argc, char **argv) {
    if (!fs::is_directory(ebook::bench::kPythonDocSite)) {
        std::fprintf(stderr, "reader_search_warmup: %s is missing (install python3.11-doc)\n",
                     ebook::bench::kPythonDocSite.c_str());
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path scratch = ebook::MakeFreshTempFolder();
    const ebook::bench::PythonDocBook book = ebook::bench::MakePythonDocBook(scratch);
    fs::remove_all(scratch);
    const ebook::BlockIndex index(book.image);

    QFrame panel;
    panel.resize(300, 600);
    ebook::reader::SearchPane pane(&panel, index, ebook::reader::SearchPane::DefaultTexts(),
                                   QStringLiteral("搜索"));
    TickRecorder ticks(&app);

    // The machine's own jitter first, then the pane opens and reads.
    double idleMax = 0, warmMax = 0;
    ticks.Start();
    QTimer::singleShot(1000, &app, [&] {
        ticks.Stop();
        idleMax = ticks.Print("idle window");
        ticks.Start();
        panel.show();
    });
    QObject::connect(&pane, &ebook::reader::SearchPane::warmUpFinished, &app, [&] {
        ticks.Stop();
        warmMax = ticks.Print("during the warm-up");
        app.quit();
    });
    app.exec();
    std::printf("book: %zu MB of pages, %zu of them in GBK; %d-ms timer\n", book.pageBytes >> 20,
                book.gbkPages, kTickMs);
    ebook::bench::PrintRatio("max timer lateness during warm-up (ms)", warmMax,
                             "<= 50 ms: no visible stall");
    ebook::bench::PrintRatio("same, idle window (ms)", idleMax, "the machine's jitter");
    return 0;
}
