// The ebook program: its own file, with the book's blocks appended, is the
// eBook. Reads its file image, creates the main window and runs.
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "reader/TBB1.h"
#include "reader/TSplashScreen.h"
#include "reader/reader_scheme.h"

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <exception>

namespace {

// Test hook: print the first loaded address and quit.
void QuitAfterFirstLoad(ebook::reader::TBB1 &window) {
    auto report = [&window] {
        std::printf("loaded %s\n", window.browser()->url().toString().toUtf8().constData());
        std::fflush(stdout);
        QTimer::singleShot(0, &window, &QWidget::close);
    };
    if (window.firstPageLoaded()) {
        report();
        return;
    }
    auto *connection = new QMetaObject::Connection;
    *connection = QObject::connect(&window, &ebook::reader::TBB1::documentComplete, &window,
                                   [connection, report] {
                                       QObject::disconnect(*connection);
                                       delete connection;
                                       report();
                                   });
}

} // namespace

int main(int argc, char *argv[]) {
    ebook::BlockBuffer &image = ebook::TheBlockBuffer();
    try {
        image.ReadOwnImage();
    } catch (const std::exception &e) {
        // Without its own bytes the reader still opens, empty.
        std::fprintf(stderr, "ebook: %s\n", e.what());
    }

    ebook::reader::RegisterReaderScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    const ebook::BlockIndex index(image.view());
    // Shown and painted before the main window is built; its timer frees it.
    ebook::reader::TSplashScreen::ShowIfPresent(index);
    QApplication::processEvents();
    ebook::reader::TBB1 window(index, QApplication::arguments());
    if (qEnvironmentVariableIntValue("EBOOK_TEST_QUIT_AFTER_LOAD") == 1)
        QuitAfterFirstLoad(window);
    window.ShowAsDescribed();
    return app.exec();
}
