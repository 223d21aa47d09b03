#include "reader/TTreeViewEx.h"

#include "platform/ascii.h"

namespace ebook::reader {

namespace {
QString FromBytes(const Bytes &bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
} // namespace

TTreeViewEx::TTreeViewEx(QWidget *parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::itemExpanded, this, &TTreeViewEx::UpdateImage);
    connect(this, &QTreeWidget::itemCollapsed, this, &TTreeViewEx::UpdateImage);
}

void TTreeViewEx::SetImages(const std::array<QIcon, 3> &images) {
    images_ = images;
    for (QTreeWidgetItem *item : order_)
        UpdateImage(item);
}

void TTreeViewEx::LoadTree(const TocTree &tree) {
    clear();
    order_.clear();
    // Built apart from the view and handed over at once: a contents tree of
    // tens of thousands of entries then costs the view one insertion, not one
    // for each entry.
    QList<QTreeWidgetItem *> roots;
    roots.reserve(static_cast<qsizetype>(tree.roots.size()));
    for (const TocNode &root : tree.roots)
        roots.append(MakeItem(root, true));
    addTopLevelItems(roots);
}

QTreeWidgetItem *TTreeViewEx::MakeItem(const TocNode &node, bool topLevel) {
    auto *item = new QTreeWidgetItem;
    item->setText(0, FromBytes(node.text));
    if (node.data) {
        const TocNodeData data = TocNodeData::Unpack(*node.data);
        item->setData(0, kPageRole, FromBytes(Bytes(platform::TrimBlanks(data.page))));
    }
    order_.push_back(item);
    // A new entry is closed; only its place decides its picture.
    item->setIcon(0, images_[static_cast<std::size_t>(topLevel ? ClosedBook : Page)]);
    QList<QTreeWidgetItem *> children;
    children.reserve(static_cast<qsizetype>(node.children.size()));
    for (const TocNode &child : node.children)
        children.append(MakeItem(child, false));
    item->addChildren(children);
    return item;
}

QString TTreeViewEx::PageOf(const QTreeWidgetItem *item) {
    return item ? item->data(0, kPageRole).toString() : QString();
}

int TTreeViewEx::ImageIndexOf(const QTreeWidgetItem *item) {
    if (item->parent())
        return Page;
    return item->isExpanded() ? OpenBook : ClosedBook;
}

void TTreeViewEx::UpdateImage(QTreeWidgetItem *item) {
    item->setIcon(0, images_[static_cast<std::size_t>(ImageIndexOf(item))]);
}

} // namespace ebook::reader
