// How long a big book's first page takes against a small book's: Debian's
// rust-doc (32,819 files, a contents tree of as many entries) and
// python3.11-doc, each built with `ebook-compile --folder --toc` onto the
// reader with its test switch, in memory and in folder mode. The books are
// started in turns, so that other load on the machine falls on both alike;
// the median of each is compared.
#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

struct Book {
    const char *label;
    fs::path site;
    fs::path file;
    std::vector<double> ms;
};

bool BuildBook(const Book &book, bool folderMode) {
    const std::string command = std::string(EBOOK_COMPILE) + " --folder '" + book.site.string() +
                                "' --home index.html --toc --title Bench --enumber X --quiet" +
                                (folderMode ? " --folder-mode" : "") + " --reader '" +
                                EBOOK_TESTHOOKS_READER + "' --output '" + book.file.string() +
                                "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// From the start of the process to the reader's report of its first page.
double FirstPageMs(const fs::path &book) {
    const std::string command = "QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 "
                                "EBOOK_TEST_QUIT_AFTER_LOAD=1 '" +
                                book.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    FILE *out = popen(command.c_str(), "r");
    if (!out)
        return -1;
    char line[4096];
    double ms = -1;
    while (std::fgets(line, sizeof line, out)) {
        if (std::string(line).rfind("loaded ", 0) == 0) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
            break;
        }
    }
    pclose(out);
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main() {
    const fs::path big = "/usr/share/doc/rust-doc/html";
    const fs::path small = "/usr/share/doc/python3.11/html";
    if (!fs::is_directory(big) || !fs::is_directory(small)) {
        std::fprintf(stderr, "reader_first_page_bench: needs rust-doc and python3.11-doc\n");
        return 1;
    }
    const fs::path work =
        fs::temp_directory_path() / ("ebook-first-page-" + std::to_string(getpid()));
    fs::create_directories(work);
    int status = 0;
    for (const bool folderMode : {false, true}) {
        const char *mode = folderMode ? "folder mode" : "memory mode";
        std::vector<Book> books = {{"rust-doc", big, work / "big", {}},
                                   {"python3.11-doc", small, work / "small", {}}};
        for (const Book &book : books) {
            if (!BuildBook(book, folderMode)) {
                std::fprintf(stderr, "cannot build %s\n", book.label);
                status = 1;
            }
        }
        for (int run = 0; run < kRuns && status == 0; ++run)
            for (Book &book : books)
                book.ms.push_back(FirstPageMs(book.file));
        if (status != 0)
            break;
        for (const Book &book : books)
            std::printf("%s, %s: first page median %.0f ms (of %d)\n", book.label, mode,
                        Median(book.ms), kRuns);
        const std::string what = std::string("first page rust-doc / python3.11-doc, ") + mode;
        ebook::bench::PrintRatio(what.c_str(), Median(books[0].ms) / Median(books[1].ms),
                                 folderMode ? "none yet" : "<= 1.2");
    }
    fs::remove_all(work);
    return status;
}
