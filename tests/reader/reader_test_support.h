#pragma once
// Shared helpers of the reader's window tests: eBooks assembled in memory,
// settings texts, and a synchronous runJavaScript.
#include "container/block_index.h"
#include "container/bytes.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QWebEnginePage;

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

// A small site: index.htm with a style sheet, a script, a picture and links.
BlockList SampleSite();

// A bitmap file (BMP) of the given size.
Bytes BmpPicture(int width, int height);

// Runs a script in the page and waits for its result (invalid after 10 s).
QVariant RunJs(QWebEnginePage *page, const QString &script);

} // namespace ebook::test
