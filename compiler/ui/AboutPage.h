#pragma once
// The "关于" page: pictures, the version, and the links to the maker's web
// page, support mail and help forum (their addresses are the main window's).
#include <QWidget>

class AboutPage : public QWidget {
    Q_OBJECT
  public:
    enum class Link { Web, Mail, Forum };
    explicit AboutPage(QWidget *parent = nullptr);

  signals:
    void linkChosen(AboutPage::Link link);
};
