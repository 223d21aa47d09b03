// Draws the reader's default pictures into the folder it is given (this one).
// The PNGs are committed; after changing a picture, `make pictures` builds this
// tool (target draw_pictures, outside the normal build) and runs it.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {

const QColor kInk(40, 60, 110);
const QColor kBlue(52, 120, 200);
const QColor kGreen(60, 150, 70);
const QColor kRed(200, 50, 45);
const QColor kPaper(250, 250, 245);
const QColor kBrown(150, 90, 45);

void SaveAt(const QString &file, int size, const std::function<void(QPainter &)> &draw) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    draw(p);
    p.end();
    image.save(file);
}

// The picture, and the same drawing at twice the size for screens of device
// pixel ratio 2 (QIcon picks "name@2x.png" by itself).
void Save(const QString &folder, const QString &name, int size,
          const std::function<void(QPainter &)> &draw) {
    SaveAt(folder + "/" + name + ".png", size, draw);
    SaveAt(folder + "/" + name + "@2x.png", 2 * size, draw);
}

void Arrow(QPainter &p, bool right) {
    QPolygonF a({{2, 8}, {8, 2}, {8, 5.5}, {14, 5.5}, {14, 10.5}, {8, 10.5}, {8, 14}});
    if (right)
        for (QPointF &pt : a)
            pt.setX(16 - pt.x());
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kGreen);
    p.drawPolygon(a);
}

void Book(QPainter &p, const QColor &cover) {
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4, 2.5, 9.5, 12));
    p.setBrush(cover);
    p.drawRect(QRectF(2.5, 1.5, 9.5, 12));
    p.setPen(QPen(kPaper, 0.8));
    p.drawLine(QPointF(5, 4.5), QPointF(10, 4.5));
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    Save(out, "back", 16, [](QPainter &p) { Arrow(p, false); });
    Save(out, "forward", 16, [](QPainter &p) { Arrow(p, true); });
    Save(out, "reload", 16, [](QPainter &p) {
        p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(QRectF(3, 3, 10, 10), 60 * 16, 280 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({{9.5, 0.8}, {14, 3.8}, {9.2, 6.6}}));
    });
    Save(out, "home", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF({{1, 8}, {8, 1.5}, {15, 8}}));
        p.setBrush(kPaper);
        p.drawRect(QRectF(3.5, 8, 9, 6.5));
        p.setBrush(kBrown);
        p.drawRect(QRectF(7, 10, 2.5, 4.5));
    });
    Save(out, "stop", 16, [](QPainter &p) {
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            const double a = (22.5 + 45 * i) * M_PI / 180;
            oct << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
        }
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kRed);
        p.drawPolygon(oct);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    });
    Save(out, "search", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(200, 225, 250));
        p.drawEllipse(QRectF(1.5, 1.5, 9.5, 9.5));
    });
    Save(out, "print", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(QColor(170, 175, 185));
        p.drawRoundedRect(QRectF(1, 6, 14, 6), 1.5, 1.5);
        p.setBrush(kPaper);
        p.drawRect(QRectF(4, 10, 8, 4.5));
        p.setBrush(kGreen);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(12, 7.3, 1.6, 1.6));
    });
    Save(out, "about", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.2, 2, 2));
        p.drawRect(QRectF(7, 6.5, 2, 6.5));
    });
    Save(out, "exit", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kBrown);
        p.drawRect(QRectF(1.5, 1.5, 7.5, 13));
        p.setBrush(QColor(240, 200, 80));
        p.drawEllipse(QRectF(6.5, 7.5, 1.4, 1.4));
        p.setBrush(kRed);
        p.drawPolygon(QPolygonF(
            {{15, 8}, {11, 4.5}, {11, 6.8}, {7.5, 6.8}, {7.5, 9.2}, {11, 9.2}, {11, 11.5}}));
    });
    Save(out, "toc", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(kBlue, 1.4));
        for (double y : {4.5, 8.0, 11.5}) {
            p.drawPoint(QPointF(4, y));
            p.drawLine(QPointF(6, y), QPointF(12.5, y));
        }
    });
    Save(out, "closed_book", 16, [](QPainter &p) { Book(p, kBlue); });
    Save(out, "open_book", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({{8, 4}, {1, 2.5}, {1, 12.5}, {8, 14}}));
        p.drawPolygon(QPolygonF({{8, 4}, {15, 2.5}, {15, 12.5}, {8, 14}}));
        p.setPen(QPen(kBlue, 0.7));
        for (double y : {6.0, 8.5, 11.0}) {
            p.drawLine(QPointF(2.5, y - 1.5), QPointF(6.5, y - 0.6));
            p.drawLine(QPointF(9.5, y - 0.6), QPointF(13.5, y - 1.5));
        }
    });
    Save(out, "page", 16, [](QPainter &p) {
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({{3, 1.5}, {10, 1.5}, {13, 4.5}, {13, 14.5}, {3, 14.5}}));
        p.setPen(QPen(QColor(130, 140, 160), 0.8));
        for (double y : {6.0, 8.5, 11.0})
            p.drawLine(QPointF(5, y), QPointF(11, y));
    });
    // 32 x 32: the default logo and the program's window icon.
    auto bigBook = [](QPainter &p) {
        p.setPen(QPen(kInk, 0.6));
        p.setBrush(kPaper);
        p.drawRoundedRect(QRectF(3.5, 2, 10.5, 13), 0.8, 0.8);
        p.setBrush(QColor(190, 40, 40));
        p.drawRoundedRect(QRectF(2, 1, 10.5, 13), 0.8, 0.8);
        p.setPen(QPen(QColor(240, 200, 80), 0.7));
        p.drawLine(QPointF(4.5, 4), QPointF(10, 4));
        p.drawLine(QPointF(4.5, 5.5), QPointF(8.5, 5.5));
        p.setPen(QPen(QColor(240, 200, 80), 0.9));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5.5, 7.5, 3.5, 3.5));
    };
    Save(out, "logo", 32, bigBook);
    Save(out, "ebook", 32, bigBook);
    return 0;
}
