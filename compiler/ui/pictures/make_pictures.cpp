// Draws the window's pictures into the folder it is given (this one). The PNGs
// are kept in the repository; after changing a picture, `make pictures` builds
// this tool (target make_pictures, outside the normal build) and runs it.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <functional>

namespace {
QString folder;

void drawAt(const QString &file, int w, int h, qreal scale,
            const std::function<void(QPainter &)> &paint) {
    QImage image(qRound(w * scale), qRound(h * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    paint(p);
    p.end();
    image.save(file);
}

// Toolbar-sized pictures (16 x 16) also come at twice the size, "name@2x.png",
// which QIcon picks by itself on screens of device pixel ratio 2.
void draw(const char *name, int w, int h, const std::function<void(QPainter &)> &paint) {
    const QString file = folder + QLatin1Char('/') + QLatin1String(name);
    drawAt(file, w, h, 1, paint);
    if (w == 16 && h == 16)
        drawAt(QString(file).replace(QLatin1String(".png"), QLatin1String("@2x.png")), w, h, 2,
               paint);
}

const QColor Blue(0x1d, 0x3f, 0x73);
const QColor Light(0x4f, 0x8f, 0xd8);
const QColor Gold(0xff, 0xc8, 0x20);

void arrow(QPainter &p, bool left) {
    QPolygonF a;
    if (left)
        a << QPointF(2, 8) << QPointF(8, 2) << QPointF(8, 5) << QPointF(14, 5) << QPointF(14, 11)
          << QPointF(8, 11) << QPointF(8, 14);
    else
        a << QPointF(14, 8) << QPointF(8, 2) << QPointF(8, 5) << QPointF(2, 5) << QPointF(2, 11)
          << QPointF(8, 11) << QPointF(8, 14);
    p.setPen(QPen(Blue, 1));
    p.setBrush(QColor(0x3c, 0xa0, 0x3c));
    p.drawPolygon(a);
}

void book(QPainter &p, bool open) {
    p.setPen(QPen(Blue, 1));
    if (open) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 3.5, 6.5, 10));
        p.drawRect(QRectF(8, 3.5, 6.5, 10));
        p.drawLine(QPointF(3, 6), QPointF(6.5, 6));
        p.drawLine(QPointF(9.5, 6), QPointF(13, 6));
    } else {
        p.setBrush(Light);
        p.drawRoundedRect(QRectF(3.5, 1.5, 10, 13), 1, 1);
        p.setBrush(Gold);
        p.drawRect(QRectF(5.5, 4, 6, 2));
    }
}
} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    // Toolbar button pictures, 16 x 16, in reader button order.
    draw("button1.png", 16, 16, [](QPainter &p) { arrow(p, true); });
    draw("button2.png", 16, 16, [](QPainter &p) { arrow(p, false); });
    draw("button3.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x3c, 0xa0, 0x3c), 2.2));
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 300 * 16);
        p.setBrush(QColor(0x3c, 0xa0, 0x3c));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(10, 1) << QPointF(15, 5) << QPointF(9, 7));
    });
    draw("button4.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(QColor(0xd9, 0x53, 0x3b));
        p.drawPolygon(QPolygonF() << QPointF(1, 8) << QPointF(8, 1.5) << QPointF(15, 8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 8, 9, 6.5));
        p.setBrush(Light);
        p.drawRect(QRectF(7, 10, 2.5, 4.5));
    });
    draw("button5.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x80, 0, 0), 1));
        p.setBrush(QColor(0xd0, 0x20, 0x20));
        QPolygonF oct;
        for (int i = 0; i < 8; ++i) {
            const double a = (22.5 + 45 * i) * 3.14159265 / 180;
            oct << QPointF(8 + 7 * std::cos(a), 8 + 7 * std::sin(a));
        }
        p.drawPolygon(oct);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
    });
    draw("button6.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 2));
        p.setBrush(QColor(0xdd, 0xee, 0xff));
        p.drawEllipse(QRectF(2, 2, 8, 8));
        p.setPen(QPen(Blue, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
    });
    draw("button7.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0xa0, 0xa8, 0xb8));
        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
    });
    draw("button8.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Light);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 3.5, 2.2, 2.2));
        p.drawRect(QRectF(7, 6.8, 2.2, 6));
    });
    draw("button9.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(QColor(0xc8, 0x9a, 0x5a));
        p.drawRect(QRectF(2.5, 1.5, 8, 13));
        p.setPen(QPen(QColor(0xd0, 0x20, 0x20), 2));
        p.drawLine(QPointF(8, 8), QPointF(15, 8));
        p.drawLine(QPointF(12, 5), QPointF(15, 8));
        p.drawLine(QPointF(12, 11), QPointF(15, 8));
    });
    draw("button10.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Light, 1.5));
        for (int y : {5, 8, 11}) {
            p.drawPoint(QPointF(4, y));
            p.drawLine(QPointF(6.5, y), QPointF(12.5, y));
        }
    });

    draw("book-closed.png", 16, 16, [](QPainter &p) { book(p, false); });
    draw("book-open.png", 16, 16, [](QPainter &p) { book(p, true); });
    draw("page.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(Blue, 1));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF() << QPointF(3.5, 1.5) << QPointF(10, 1.5) << QPointF(12.5, 4)
                                  << QPointF(12.5, 14.5) << QPointF(3.5, 14.5));
        p.setPen(QPen(Light, 1));
        for (int y : {6, 8, 10, 12})
            p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
    });
    draw("home.png", 16, 16, [](QPainter &p) {
        p.setPen(QPen(QColor(0x9a, 0x6a, 0), 1));
        p.setBrush(Gold);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 3 : 7;
            const double a = (-90 + 36 * i) * 3.14159265 / 180;
            star << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        p.drawPolygon(star);
    });

    draw("ebook-icon.png", 32, 32, [](QPainter &p) {
        p.setPen(QPen(Blue, 1.5));
        p.setBrush(Light);
        p.drawRoundedRect(QRectF(5, 2, 22, 28), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 6, 14, 8));
        p.setBrush(Gold);
        p.drawEllipse(QRectF(19, 20, 6, 6));
    });
    draw("compile.png", 48, 48, [](QPainter &p) {
        p.setPen(QPen(Blue, 2));
        p.setBrush(Light);
        p.drawRoundedRect(QRectF(6, 4, 30, 38), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 10, 20, 10));
        p.setBrush(Gold);
        p.drawPolygon(QPolygonF() << QPointF(30, 24) << QPointF(46, 34) << QPointF(30, 44));
    });
    draw("logo.png", 120, 40, [](QPainter &p) {
        QLinearGradient g(0, 0, 120, 0);
        g.setColorAt(0, Blue);
        g.setColorAt(1, Light);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 4, 118, 32), 6, 6);
        QFont f(QStringLiteral("DejaVu Sans"), 15, QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 4, 120, 32), Qt::AlignCenter, QStringLiteral("QUIRVO"));
    });
    draw("nologo.png", 120, 40, [](QPainter &p) {
        p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DashLine));
        p.setBrush(QColor(0xf4, 0xf4, 0xf4));
        p.drawRoundedRect(QRectF(1.5, 4.5, 117, 31), 6, 6);
        p.setPen(QPen(QColor(0xc0, 0x40, 0x40), 2));
        p.drawLine(QPointF(50, 12), QPointF(70, 28));
        p.drawLine(QPointF(70, 12), QPointF(50, 28));
    });
    draw("header.png", 761, 38, [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 38);
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(0xe8, 0xef, 0xf8));
        p.fillRect(QRect(0, 0, 761, 38), g);
        p.setPen(QColor(0xc8, 0xd4, 0xe4));
        p.drawLine(0, 37, 761, 37);
    });
    draw("strip.png", 220, 40, [](QPainter &p) {
        QFont f(QStringLiteral("DejaVu Sans"), 13, QFont::Bold);
        p.setFont(f);
        p.setPen(Blue);
        p.drawText(QRectF(0, 0, 212, 40), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("QUIRVO eBook"));
    });
    draw("helpstrip.png", 41, 333, [](QPainter &p) {
        QLinearGradient g(0, 0, 41, 0);
        g.setColorAt(0, Blue);
        g.setColorAt(1, Light);
        p.fillRect(QRect(0, 0, 41, 333), g);
        p.setPen(QPen(Gold, 3));
        p.drawEllipse(QRectF(10, 14, 21, 21));
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 12, QFont::Bold));
        p.drawText(QRectF(10, 14, 21, 21), Qt::AlignCenter, QStringLiteral("?"));
    });
    draw("about.png", 160, 200, [](QPainter &p) {
        QLinearGradient g(0, 0, 160, 200);
        g.setColorAt(0, Light);
        g.setColorAt(1, Blue);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(20, 10, 120, 170), 8, 8);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(35, 30, 90, 55));
        p.setPen(QPen(Light, 3));
        for (int y : {45, 57, 69})
            p.drawLine(45, y, 115, y);
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.drawEllipse(QRectF(95, 130, 30, 30));
    });
    return 0;
}
