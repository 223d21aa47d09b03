#include "reader/ReaderFeatures.h"

#include "reader/CommandLinks.h"
#include "reader/CtrlKeyGuard.h"
#include "reader/FindBar.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderText.h"
#include "reader/SearchPane.h"
#include "reader/TBB1.h"
#include "ui-shared/TBB2.h"

#include <QFrame>
#include <QMessageBox>
#include <QWebEngineView>

namespace ebook::reader {
namespace {

QString Text(const std::string &bytes) {
    return QString::fromStdString(bytes);
}

} // namespace

ReaderFeatures::ReaderFeatures(TBB1 &window) : QObject(&window), window_(window) {
    const ReaderSettings &settings = window.settings();

    std::array<QString, 5> texts;
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = Text(settings.searchTexts[i]);
    searchPane_ = new SearchPane(static_cast<QFrame *>(window.searchPanel()), window.image(), texts,
                                 Text(settings.captions[5]));
    findBar_ = new FindBar(window.browser());
    connect(searchPane_, &SearchPane::closeRequested, &window, &TBB1::SpeedButton10Click);
    connect(searchPane_, &SearchPane::findInPageRequested, findBar_, &FindBar::Open);
    connect(searchPane_, &SearchPane::pageRequested, &window, &TBB1::NavigateToPage);

    keyGuard_ = new CtrlKeyGuard(window.browser());

    ReaderPage *page = window.page();
    if (page) {
        CommandActions actions;
        actions.show = [this](const QString &text) { ShowMessage(text); };
        actions.open = [this](const std::string &target) {
            if (window_.opener())
                window_.opener()(target);
        };
        actions.exit = [this] { window_.SpeedButton9Click(); };
        actions.find = [this] { window_.SpeedButton6Click(); };
        actions.toc = [this] { window_.SpeedButton12Click(); };
        actions.print = [this] { window_.SpeedButton7Click(); };
        commandLinks_ = new CommandLinks(page, window.baseAddress(), std::move(actions),
                                         OpenPlaces::OfThisProgram(), this);
        connect(page, &ReaderPage::beforeNavigate, this,
                [this](const QUrl &url, QWebEnginePage::NavigationType type, bool, bool *cancel) {
                    if (commandLinks_->HandleNavigation(url, type))
                        *cancel = true;
                });
        connect(page, &ReaderPage::windowRequested, this, [this](const QUrl &url, bool *refuse) {
            if (commandLinks_->HandleNewWindow(url))
                *refuse = true;
        });
        connect(page, &ReaderPage::consoleMessage, commandLinks_,
                &CommandLinks::HandleConsoleMessage);
    }

    about_ = new TBB2(&window);
    connect(&window, &TBB1::aboutRequested, this, &ReaderFeatures::SpeedButton8Click);
}

void ReaderFeatures::SpeedButton8Click() {
    const ReaderSettings &s = window_.settings();
    TBB2::Info info{Text(s.title), Text(s.enumber), Text(s.author),
                    Text(s.web),   Text(s.email),   Text(s.about)};
    about_->Fill(Text(s.captions[7]), Text(s.searchTexts[4]), info);
    about_->exec();
}

void ReaderFeatures::ShowMessage(const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, window_.applicationTitle(), text, QMessageBox::Ok,
                    &window_);
    box.setObjectName(QStringLiteral("CommandMessage"));
    NameButtons(box);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ebook::reader
