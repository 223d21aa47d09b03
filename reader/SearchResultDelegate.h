#pragma once
// Draws one result of the all-pages search in three lines: the page's title
// in bold, the page's name, and the text around the first match with the
// words marked.
#include <QStyledItemDelegate>

#include <functional>

namespace ebook::reader {

class SearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // Item data: the title as display text, the page name under kNameRole.
    static constexpr int kNameRole = Qt::UserRole + 1;

    // `snippet` gives the marked-up snippet (HTML) of a row when it is first
    // drawn.
    SearchResultDelegate(std::function<QString(int row)> snippet, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  private:
    std::function<QString(int)> snippet_;
};

} // namespace ebook::reader
