#include "TMostRecentFiles.h"
#include "StringConversion.h"

#include <QAction>
#include <QMenu>

#include "Dialogs.h"
#include "UiText.h"

TMostRecentFiles::TMostRecentFiles(QMenu *ownerMenu, const QString &iniFile, Dialogs *dialogs,
                                   QWidget *messageOwner, QObject *parent)
    : QObject(parent), m_menu(ownerMenu), m_dialogs(dialogs), m_owner(messageOwner),
      m_list(iniFile.toStdString()) {
    m_list.Load();
    rebuildMenu();
}

void TMostRecentFiles::rebuildMenu() {
    for (QAction *item : m_items) {
        m_menu->removeAction(item);
        item->deleteLater();
    }
    m_items.clear();
    const auto &files = m_list.Files();
    if (files.empty())
        return;

    // Entries start at the top of the menu, so no separator goes before them.
    const QList<QAction *> existing = m_menu->actions();
    QAction *before = existing.isEmpty() ? nullptr : existing.first();
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto *entry = new QAction(QStringLiteral("&%1  %2").arg(i + 1).arg(toQ(files[i])), m_menu);
        entry->setObjectName(QStringLiteral("MRU%1").arg(i + 1));
        const int index = static_cast<int>(i);
        connect(entry, &QAction::triggered, this, [this, index] { clickEntry(index); });
        m_menu->insertAction(before, entry);
        m_items << entry;
    }
    if (before && !before->isSeparator()) {
        auto *separator = new QAction(m_menu);
        separator->setSeparator(true);
        m_menu->insertAction(before, separator);
        m_items << separator;
    }
}

void TMostRecentFiles::clickEntry(int index) {
    if (index < 0)
        return;
    const bool wasFirst = index == 0;
    const auto choice = m_list.Choose(static_cast<std::size_t>(index));
    if (choice.open) {
        if (!wasFirst)
            rebuildMenu();
        if (m_onClick)
            m_onClick(toQ(choice.path));
    } else if (!choice.message.empty()) {
        m_dialogs->message(m_owner, logicText(choice.message), Dialogs::Icon::Information,
                           Dialogs::Buttons::Ok);
        rebuildMenu();
    }
}
