#pragma once
// The reader's features that live beside its main window: the search pane's
// content, the find bar, command links, the Ctrl key guard and the about box.
// Created once the window's page exists and before the first page loads, so
// that the command-link hook is in every document.
#include "reader/CommandLinks.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QFrame;
class QWebEngineView;

namespace ebook {
class BlockIndex;
class TBB2;
} // namespace ebook

namespace ebook::reader {

class CtrlKeyGuard;
class FindBar;
class ReaderPage;
class SearchPane;
struct ReaderSettings;

// What the features use of the window they live beside.
struct FeatureHost {
    QWidget &window; // owns the features' dialogs
    QString caption; // of their message boxes
    const ReaderSettings &settings;
    const BlockIndex &image;
    QFrame &searchPanel;
    QWebEngineView &browser;
    ReaderPage *page = nullptr; // command links need it
    QString baseAddress;
    CommandActions actions; // the features fill in `show`
    std::function<void()> closePane;
    std::function<void(const QString &)> navigate; // to a page name
    // How the contents write their pages, by folded page name: search
    // results are named so.
    std::function<QHash<QString, QString>()> pageNames;
};

class ReaderFeatures : public QObject {
    Q_OBJECT
  public:
    explicit ReaderFeatures(FeatureHost host, QObject *parent = nullptr);

    SearchPane *searchPane() const { return searchPane_; }
    FindBar *findBar() const { return findBar_; }
    CommandLinks *commandLinks() const { return commandLinks_; }
    TBB2 *aboutBox() const { return about_; }

  public slots:
    // Fills and shows the about box modally.
    void SpeedButton8Click();
    // SHOW#: a modal message box captioned with the application title.
    void ShowMessage(const QString &text);

  private:
    void ConnectCommandLinks(ReaderPage &page, CommandActions actions);

    FeatureHost host_;
    SearchPane *searchPane_ = nullptr;
    FindBar *findBar_ = nullptr;
    CommandLinks *commandLinks_ = nullptr;
    CtrlKeyGuard *keyGuard_ = nullptr;
    TBB2 *about_ = nullptr;
};

} // namespace ebook::reader
