#pragma once
// Recent-projects entries of the File menu. The list itself (order, limit,
// storage next to the program) is the core's RecentProjects; this class keeps
// the menu in step with it: entries "&%d  %s" and the separators around them.
#include <QObject>
#include <QString>
#include <functional>

#include "compiler/core/recent_projects.h"

class QAction;
class QMenu;
class QWidget;
class Dialogs;

class TMostRecentFiles : public QObject {
    Q_OBJECT
  public:
    using MenuClick = std::function<void(const QString &path)>;

    // Loads the list from `iniFile` and puts its entries at the top of `ownerMenu`.
    TMostRecentFiles(QMenu *ownerMenu, const QString &iniFile, Dialogs *dialogs,
                     QWidget *messageOwner, QObject *parent = nullptr);
    // The list is written once, when the window that owns it goes away.
    ~TMostRecentFiles() override { save(); }

    void setOnMenuClick(MenuClick click) { m_onClick = std::move(click); }
    ebook::compiler::RecentProjects &list() { return m_list; }
    // Writes the list next to the program; failures are silent.
    void save() const { m_list.Save(); }
    // Entry `index` (0-based) chosen, as the menu does.
    void clickEntry(int index);
    void rebuildMenu();
    // Entries and our own separators, in menu order.
    const QList<QAction *> &items() const { return m_items; }

  private:
    QMenu *m_menu;
    Dialogs *m_dialogs;
    QWidget *m_owner;
    QList<QAction *> m_items;
    ebook::compiler::RecentProjects m_list;
    MenuClick m_onClick;
};
