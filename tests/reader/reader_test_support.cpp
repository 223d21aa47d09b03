/*
 * Builds the in-memory fixtures that reader window tests open. MakeImage packs named blocks into
 * an eBook image and indexes it; SampleSite and PictureFile supply site content and generated
 * pictures; MakeData, MakeSettings and Toc produce settings and contents blocks to add to a
 * BlockList. OpenReader constructs a TBB1 window on an image's index and keeps the image in the
 * same TestReader. RecordOpened, WaitLoaded and RunJs then drive and observe that window.
 */
#include "reader_test_support.h"

#include "reader/TBB1.h"
#include "tests/support/fixtures.h"
#include "treeview/toc_stream.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QWebEnginePage>

#include <memory>

namespace ebook::test {

std::unique_ptr<EbookImage> MakeImage(const BlockList &blocks) {
    // The image is on the heap so its bytes and index keep their address when the returned
    // pointer, or a TestReader holding it, is moved.
    auto image = std::make_unique<EbookImage>();
    image->bytes = AssembleEbook(FakeReaderProgram(), blocks);
    // The index is built from the assembled bytes, so assembly has to come first.
    image->index = BlockIndex(image->bytes);
    return image;
}

std::string MakeData(const std::vector<std::pair<std::size_t, char>> &changes) {
    // The default is 38 characters. A change such as {{3, '0'}} overwrites the fourth one, and a
    // later change to the same position wins.
    std::string data = "1111111111"
                       "0011000000"
                       "0000000000"
                       "00"
                       "20111"
                       "0";
    for (const auto &[pos, value] : changes)
        data[pos] = value;
    return data;
}

Bytes MakeSettings(const std::string &data, const std::string &home, const std::string &more) {
    // For example, ("D", "index.htm") gives "[cSettings]\r\nDATA=D\r\nhome=index.htm\r\n\r\n".
    // `more` follows the blank line, so it can open further sections of its own.
    return "[cSettings]\r\nDATA=" + data + "\r\nhome=" + home + "\r\n\r\n" + more;
}

Bytes Toc(const std::vector<std::pair<std::string, std::string>> &topLevel,
          const std::vector<std::pair<std::string, std::string>> &childrenOfFirst) {
    auto node = [](const std::string &text, const std::string &page) {
        TocNode n;
        n.text = text;
        // Each node's data packs both its caption and its page, while `text` holds only the
        // caption.
        n.data = TocNodeData{text, page}.Pack();
        return n;
    };
    TocTree tree;
    for (const auto &[text, page] : topLevel)
        tree.roots.push_back(node(text, page));
    // Children go only under the first root and only one level deep.
    for (const auto &[text, page] : childrenOfFirst)
        tree.roots.front().children.push_back(node(text, page));
    return SaveTocStream(tree);
}

// The links cover paths whose case differs from the block names (Docs/Intro.htm, img/Pic.png), a
// non-ASCII name, a query with a fragment, a space and a _blank target. search.htm writes its q
// parameter into #t, so a test can see that the query arrived.
BlockList SampleSite() {
    return {
        {"index.htm",
         "<html><head><title>Home</title><link rel='stylesheet' href='css/style.css'></head>"
         "<body><h1 id='h'>Hello</h1>"
         "<a id='intro' href='Docs/Intro.htm'>intro</a> <a id='cn' href='目录.htm'>cn</a> "
         "<a id='q' href='search.htm?q=word#top'>q</a> <a id='sp' href='my page.htm'>sp</a>"
         "<a id='blank' target='_blank' href='docs/intro.htm'>new window</a>"
         "<img id='pic' src='img/Pic.png'><script src='js/app.js'></script></body></html>"},
        {"docs/intro.htm",
         "<html><body><p id='t'>Intro page</p><img id='up' src='../img/pic.png'></body></html>"},
        {"目录.htm", "<html><body><p id='t'>目录 page</p></body></html>"},
        {"search.htm",
         "<html><body><p id='t'>search</p><script>document.getElementById('t').textContent"
         " = new URLSearchParams(location.search).get('q');</script></body></html>"},
        {"my page.htm", "<html><body><p id='t'>spaced</p></body></html>"},
        {"css/style.css", "h1 { color: rgb(255, 0, 0); }"},
        {"js/app.js", "document.body.setAttribute('data-script', 'ran');"},
        {"img/pic.png", PictureFile(37, 21, "PNG", Qt::darkCyan)},
    };
}

Bytes PictureFile(int width, int height, const char *format, const QColor &colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    // The size is passed explicitly rather than relying on a terminator, because an encoded
    // picture can contain zero bytes.
    return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// These are defaulted here, where TBB1 is a complete type. Deleting through
// unique_ptr<reader::TBB1> needs the full type, and the header only forward-declares it.
TestReader::TestReader() = default;
TestReader::TestReader(TestReader &&) noexcept = default;
TestReader::~TestReader() = default;

TestReader OpenReader(const BlockList &blocks, const QStringList &arguments) {
    TestReader reader;
    reader.image = MakeImage(blocks);
    // The window is created after the image, so it receives the index of an image that already
    // exists; `arguments` defaults to the single entry "ebook".
    reader.window = std::make_unique<reader::TBB1>(reader.image->index, arguments);
    return reader;
}

void RecordOpened(TestReader &reader) {
    // The lambda captures `reader` by reference, so a TestReader moved after this call leaves the
    // opener writing into the old object.
    reader.window->SetOpener(
        [&reader](const std::string &target) { reader.opened.push_back(target); });
}

bool WaitLoaded(reader::TBB1 &window) {
    // qWaitFor keeps processing events while it polls, so page loads continue during the wait of
    // up to 20000 ms.
    return QTest::qWaitFor([&] { return window.firstPageLoaded(); }, 20000);
}

QVariant RunJs(QWebEnginePage *page, const QString &script) {
    // Shared with the callback: a script that answers after the wait has
    // given up must not write into a stack frame that is gone.
    struct Answer {
        QVariant result;
        bool done = false;
    };
    auto answer = std::make_shared<Answer>();
    page->runJavaScript(script, [answer](const QVariant &value) {
        answer->result = value;
        answer->done = true;
    });
    (void)QTest::qWaitFor([&] { return answer->done; }, 10000);
    return answer->result;
}

} // namespace ebook::test
