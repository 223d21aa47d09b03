#include "reader/SearchResultDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace ebook::reader {

namespace {
constexpr int kMargin = 3;
constexpr int kLines = 4; // title, name, two lines of snippet
} // namespace

SearchResultDelegate::SearchResultDelegate(std::function<QString(int row)> snippet, QObject *parent)
    : QStyledItemDelegate(parent), snippet_(std::move(snippet)) {}

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString title = item.text;
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor text = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor dim = selected ? text : option.palette.color(QPalette::PlaceholderText);
    const QString html =
        QStringLiteral("<div style='color:%1'><b>%2</b><br><span style='color:%3'>%4</span><br>%5"
                       "</div>")
            .arg(text.name(), title.toHtmlEscaped(), dim.name(),
                 index.data(kNameRole).toString().toHtmlEscaped(),
                 snippet_ ? snippet_(index.row()) : QString());
    QTextDocument document;
    document.setDefaultFont(option.font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    const QRect area = option.rect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    document.setTextWidth(area.width());
    painter->save();
    painter->translate(area.topLeft());
    painter->setClipRect(QRect(QPoint(0, 0), area.size()));
    document.drawContents(painter, QRectF(QPointF(0, 0), area.size()));
    painter->restore();
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &option,
                                     const QModelIndex &) const {
    return {option.rect.width(), option.fontMetrics.lineSpacing() * kLines + 2 * kMargin};
}

} // namespace ebook::reader
