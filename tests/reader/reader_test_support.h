#pragma once
// Shared helpers of the reader's window tests: eBooks assembled in memory,
// settings texts, and a synchronous runJavaScript.
#include "container/block_index.h"
#include "container/bytes.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWebEnginePage;

namespace ebook::reader {
class TBB1;
}

namespace ebook::test {

using BlockList = std::vector<std::pair<std::string, Bytes>>;

// An eBook image (stand-in reader program + compressed blocks) and its index.
struct EbookImage {
    Bytes bytes;
    BlockIndex index;
};
std::unique_ptr<EbookImage> MakeImage(const BlockList &blocks);

// DATA string: all ten buttons shown, memory mode, sizeable centred window;
// `changes` sets single positions.
std::string MakeData(const std::vector<std::pair<std::size_t, char>> &changes = {});
// A settings text with DATA, home and any further lines (already sectioned).
Bytes MakeSettings(const std::string &data, const std::string &home, const std::string &more = "");

// A contents block (TOC stream): entries (caption, page) at the top level,
// and `childrenOfFirst` below the first of them.
Bytes Toc(const std::vector<std::pair<std::string, std::string>> &topLevel,
          const std::vector<std::pair<std::string, std::string>> &childrenOfFirst = {});

// A small site: index.htm with a style sheet, a script, a picture and links.
BlockList SampleSite();

// A picture file of one colour in `format` ("PNG", "BMP").
Bytes PictureFile(int width, int height, const char *format, const QColor &colour);
inline Bytes BmpPicture(int width, int height) {
    return PictureFile(width, height, "BMP", Qt::yellow);
}

// A reader window (not shown yet) on an eBook image of `blocks`.
struct TestReader {
    std::unique_ptr<EbookImage> image;
    std::unique_ptr<reader::TBB1> window;
    // What the window handed to the desktop's opener, once RecordOpened ran.
    std::vector<std::string> opened;

    TestReader();
    TestReader(TestReader &&) noexcept;
    ~TestReader();
};
TestReader OpenReader(const BlockList &blocks,
                      const QStringList &arguments = {QStringLiteral("ebook")});
// The window's opener records into `reader.opened` instead of opening;
// `reader` must stay where it is from then on.
void RecordOpened(TestReader &reader);
// Waits until the window's first page has loaded (false after 20 s).
bool WaitLoaded(reader::TBB1 &window);

// Runs a script in the page and waits for its result (invalid after 10 s).
QVariant RunJs(QWebEnginePage *page, const QString &script);

} // namespace ebook::test
