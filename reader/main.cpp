// The ebook program: its own file, with the book's blocks appended, is the
// eBook. Reads its file image, creates the main window and runs.
#include "container/block_buffer.h"
#include "container/block_index.h"
#include "platform/interrupts.h"
#include "reader/TBB1.h"
#include "reader/TSplashScreen.h"
#include "reader/reader_scheme.h"
#include "ui-shared/Translation.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>
#include <exception>

namespace {

#ifdef EBOOK_READER_TEST_HOOKS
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
#endif

// SIGTERM, SIGINT and SIGHUP (a logout, a kill) end every event loop (an
// open message box's too) instead of the process, so that the window is
// still destroyed and the temporary folder of folder mode removed at once.
// A quit by signal shows no close message and stores no last page.

// Set when a signal arrived before the main loop ran (start-up has loops of
// its own, which the quit ends).
bool quitRequested = false;

void QuitOnSignals(QApplication &app) {
    // Start-up has long steps outside any event loop (folder-mode
    // extraction): they watch the flag the handler sets.
    const int requests = ebook::platform::CatchInterruptsIntoPipe(ebook::reader::TBB1::EndBySignal);
    if (requests < 0)
        return;
    auto *notifier = new QSocketNotifier(requests, QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [requests] {
        ebook::platform::TakeInterrupts(requests);
        quitRequested = true;
        ebook::reader::TBB1::EndBySignal();
        QCoreApplication::exit(0);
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
    ebook::InstallTranslation(app, QStringLiteral("ebook"));
    QuitOnSignals(app);

    const ebook::BlockIndex index(image.view());
    // Shown and painted before the main window is built; its timer frees it.
    ebook::reader::TSplashScreen::ShowIfPresent(index);
    QApplication::processEvents();
    ebook::reader::TBB1 window(index, QApplication::arguments());
#ifdef EBOOK_READER_TEST_HOOKS
    if (qEnvironmentVariableIntValue("EBOOK_TEST_QUIT_AFTER_LOAD") == 1)
        QuitAfterFirstLoad(window);
#endif
    if (quitRequested || ebook::reader::TBB1::endingBySignal())
        return 0;
    window.ShowAsDescribed();
    return app.exec();
}
