// The icons made at build time are the program's own pictures, each size as drawn: the
// .ico in 16 colours with all three sizes, and the theme PNGs.
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

QString iconDir()
{
    return qEnvironmentVariable("QUORVEL_ICON_DIR");
}

constexpr int sizes[] = {16, 32, 48};

// The picture drawn for this size, from the list the build makes the icons of.
QImage picture(int size)
{
    const QString name = QStringLiteral("/quorvel-%1.xpm").arg(size);
    for (const QString &path : qEnvironmentVariable("QUORVEL_PICTURES").split(QLatin1Char(':'))) {
        if (path.endsWith(name))
            return QImage(path, "XPM").convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

// Equal where either is opaque; the colour of a transparent pixel does not matter.
bool samePixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAlpha(p) != qAlpha(q) || (qAlpha(p) != 0 && (p & 0xFFFFFF) != (q & 0xFFFFFF)))
                return false;
        }
    }
    return true;
}

} // namespace

class tst_Icons : public QObject
{
    Q_OBJECT

private slots:
    void ico();
    void themePngs_data();
    void themePngs();
};

void tst_Icons::ico()
{
    QFile file(iconDir() + QStringLiteral("/quorvel.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // ICONDIR: an icon with three pictures, each entry 16 colours at 4 bits a pixel.
    QCOMPARE(bytes.left(6), QByteArray("\0\0\1\0\3\0", 6));
    for (int i = 0; i < 3; ++i) {
        const QByteArray entry = bytes.mid(6 + 16 * i, 16);
        QCOMPARE(int(uchar(entry[0])), sizes[i]);
        QCOMPARE(int(uchar(entry[2])), 16);
        QCOMPARE(int(uchar(entry[6])), 4);
    }

    file.seek(0);
    QImageReader reader(&file, "ico");
    QCOMPARE(reader.imageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QVERIFY(!picture(sizes[i]).isNull());
        QVERIFY(samePixels(image, picture(sizes[i])));
    }
}

void tst_Icons::themePngs_data()
{
    QTest::addColumn<int>("size");
    for (int size : sizes)
        QTest::newRow(qPrintable(QString::number(size))) << size;
}

void tst_Icons::themePngs()
{
    QFETCH(int, size);
    const QImage png(iconDir() + QStringLiteral("/quorvel-%1.png").arg(size));
    QCOMPARE(png.size(), QSize(size, size));
    // Drawn for its size, not another size scaled.
    QVERIFY(!picture(size).isNull());
    QVERIFY(samePixels(png.convertToFormat(QImage::Format_ARGB32), picture(size)));
}

QTEST_GUILESS_MAIN(tst_Icons)
#include "tst_icons.moc"
