#pragma once
// The reader's features that live beside its main window: the search pane's
// content, the find bar, command links, the Ctrl key guard and the about box.
// Created by the main window once its page exists and before the first page
// loads, so that the command-link hook is in every document.
#include <QObject>
#include <QString>

namespace ebook {
class TBB2;
}

namespace ebook::reader {

class CommandLinks;
class CtrlKeyGuard;
class FindBar;
class SearchPane;
class TBB1;

class ReaderFeatures : public QObject {
    Q_OBJECT
  public:
    explicit ReaderFeatures(TBB1 &window);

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
    TBB1 &window_;
    SearchPane *searchPane_ = nullptr;
    FindBar *findBar_ = nullptr;
    CommandLinks *commandLinks_ = nullptr;
    CtrlKeyGuard *keyGuard_ = nullptr;
    TBB2 *about_ = nullptr;
};

} // namespace ebook::reader
