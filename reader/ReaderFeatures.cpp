#include "reader/ReaderFeatures.h"

#include "reader/CtrlKeyGuard.h"
#include "reader/FindBar.h"
#include "reader/ReaderPage.h"
#include "reader/ReaderText.h"
#include "reader/SearchPane.h"
#include "reader/core/reader_settings.h"
#include "reader/core/zoom_steps.h"
#include "ui-shared/TBB2.h"

#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QWebEngineView>

namespace ebook::reader {
namespace {

QString Text(const std::string &bytes) {
    return QString::fromStdString(bytes);
}

// The search pane's texts: the eBook's own, or where it names none the
// reader's, in the reader's language.
std::array<QString, 5> SearchTexts(const ReaderSettings &settings) {
    std::array<QString, 5> texts = SearchPane::DefaultTexts();
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (settings.searchTexts[i] != kSearchDefaults[i])
            texts[i] = Text(settings.searchTexts[i]);
    return texts;
}

} // namespace

ReaderFeatures::ReaderFeatures(FeatureHost host, QObject *parent)
    : QObject(parent), host_(std::move(host)) {
    const ReaderSettings &settings = host_.settings;
    searchPane_ = new SearchPane(&host_.searchPanel, host_.image, SearchTexts(settings),
                                 Text(settings.captions[5]));
    searchPane_->SetPageNames(host_.pageNames);
    findBar_ = new FindBar(&host_.browser);
    connect(searchPane_, &SearchPane::closeRequested, this, [this] { host_.closePane(); });
    // "Search this page" starts with the words of the all-pages search.
    connect(searchPane_, &SearchPane::findInPageRequested, findBar_, [this] {
        const QString words = searchPane_->Edit1->text().trimmed();
        findBar_->Open();
        if (!words.isEmpty()) {
            findBar_->FindEdit->setText(words);
            findBar_->Next();
        }
    });
    // A result opens with its matches marked.
    connect(searchPane_, &SearchPane::pageRequested, this, [this](const QString &page) {
        const QString words = searchPane_->Edit1->text().trimmed();
        auto *once = new QMetaObject::Connection;
        *once = connect(&host_.browser, &QWebEngineView::loadFinished, this,
                        [this, once, words](bool ok) {
                            disconnect(*once);
                            delete once;
                            if (ok && !words.isEmpty())
                                findBar_->ShowMatches(words);
                        });
        host_.navigate(page);
    });

    keyGuard_ = new CtrlKeyGuard(&host_.browser);
    connect(keyGuard_, &CtrlKeyGuard::findRequested, findBar_, &FindBar::Open);
    connect(keyGuard_, &CtrlKeyGuard::zoomRequested, this, [this](int step) {
        host_.browser.setZoomFactor(NextZoom(host_.browser.zoomFactor(), step));
    });
    if (host_.page)
        ConnectCommandLinks(*host_.page, host_.actions);
    about_ = new TBB2(&host_.window);
}

void ReaderFeatures::ConnectCommandLinks(ReaderPage &page, CommandActions actions) {
    actions.show = [this](const QString &text) { ShowMessage(text); };
    commandLinks_ = new CommandLinks(&page, host_.baseAddress, std::move(actions),
                                     OpenPlaces::OfThisProgram(), this);
    connect(&page, &ReaderPage::beforeNavigate, this,
            [this](const QUrl &url, QWebEnginePage::NavigationType type, bool, bool *cancel) {
                if (commandLinks_->HandleNavigation(url, type))
                    *cancel = true;
            });
    connect(&page, &ReaderPage::windowRequested, this, [this](const QUrl &url, bool *refuse) {
        if (commandLinks_->HandleNewWindow(url))
            *refuse = true;
    });
    connect(&page, &ReaderPage::consoleMessage, commandLinks_, &CommandLinks::HandleConsoleMessage);
}

void ReaderFeatures::SpeedButton8Click() {
    const ReaderSettings &s = host_.settings;
    TBB2::Info info{Text(s.title), Text(s.enumber), Text(s.author),
                    Text(s.web),   Text(s.email),   Text(s.about)};
    about_->Fill(Text(s.captions[7]), SearchTexts(s)[4], info);
    about_->exec();
}

void ReaderFeatures::ShowMessage(const QString &text) {
    QMessageBox box(QMessageBox::NoIcon, host_.caption, text, QMessageBox::Ok, &host_.window);
    box.setObjectName(QStringLiteral("CommandMessage"));
    NameButtons(box);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace ebook::reader
