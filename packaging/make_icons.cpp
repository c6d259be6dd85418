// Build step: turns the window's own icon pictures (XPM) into the Windows .ico, in 16
// colours with a transparency mask, and into the PNGs of the desktop icon theme, so
// that the picture is drawn once.
//
// Usage: make_icons <out-dir> <16x16.xpm> <32x32.xpm>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QtEndian>

#include <cstdio>

namespace {

// The 16 colours of the standard Windows palette, in its order.
constexpr QRgb palette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                              0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Exact match only, with the alpha byte masked off because the palette has none: opaque red
// 0xFFFF0000 becomes 0xFF0000, index 9. Returns -1 for any other colour.
int paletteIndex(QRgb pixel)
{
    for (int i = 0; i < 16; ++i) {
        if ((pixel & 0xFFFFFF) == palette[i])
            return i;
    }
    return -1;
}

// The .ico format is little-endian whatever machine runs the build: 16 is written as 10 00.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// One icon image: BITMAPINFOHEADER, palette, 4-bit colour rows and 1-bit mask rows,
// both bottom-up and padded to 4 bytes.
bool iconImage(const QImage &image, QByteArray &out)
{
    const int size = image.width();
    // Two pixels share a colour byte and eight a mask byte. Size 16 gives rows of 8 and 4 bytes (2
    // padded to 4), size 32 rows of 16 and 4.
    const int colourRow = (size / 2 + 3) & ~3;
    const int maskRow = ((size + 7) / 8 + 3) & ~3;
    put32(out, 40);
    put32(out, quint32(size));
    put32(out, quint32(size * 2)); // colour and mask together
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, quint32((colourRow + maskRow) * size));
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);
    put32(out, 0);
    // Palette entries are stored blue first with a zero fourth byte, 64 bytes in all.
    for (QRgb c : palette) {
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    QByteArray colours;
    QByteArray mask;
    for (int y = size - 1; y >= 0; --y) {
        QByteArray colourLine(colourRow, '\0');
        QByteArray maskLine(maskRow, '\0');
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A transparent pixel keeps index 0, black: where the mask bit is set, any other
            // colour would be combined with the background.
            int index = 0;
            if (qAlpha(pixel) == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                maskLine[x / 8] = char(maskLine[x / 8] | (0x80 >> (x % 8)));
            } else if ((index = paletteIndex(pixel)) < 0) {
                std::fprintf(stderr, "pixel %d,%d of the %dx%d icon is not one of the 16 colours\n", x, y, size, size);
                return false;
            }
            // The left pixel of a pair takes the high half: index 9 at x = 4 and 12 at x = 5 make
            // byte 2 0x9C.
            colourLine[x / 2] = char(colourLine[x / 2] | (x % 2 ? index : index << 4));
        }
        colours += colourLine;
        mask += maskLine;
    }
    out += colours;
    out += mask;
    return true;
}

// A short write counts as a failure, just as a failed open does.
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Exit code 2 means wrong usage; 1 means a bad picture or a failed write.
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icons <out-dir> <16x16.xpm> <32x32.xpm>\n");
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    QList<QImage> images;
    for (int i = 2; i < 4; ++i) {
        QImage image(QString::fromLocal8Bit(argv[i]), "XPM");
        // The order of the arguments fixes images[0] as the 16-pixel picture and images[1] as the
        // 32-pixel one, which the PNG step relies on.
        const int expected = i == 2 ? 16 : 32;
        if (image.isNull() || image.size() != QSize(expected, expected)) {
            std::fprintf(stderr, "%s is not a %dx%d XPM picture\n", argv[i], expected, expected);
            return 1;
        }
        images.append(image.convertToFormat(QImage::Format_ARGB32));
    }

    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1); // an icon
    put16(ico, quint16(images.size()));
    // All bodies are built before the directory, since each entry needs its body's size, and a
    // wrong colour then stops the build step before anything is written.
    QList<QByteArray> bodies;
    for (const QImage &image : images) {
        QByteArray body;
        if (!iconImage(image, body))
            return 1;
        bodies.append(body);
    }
    // Bodies start after the 6-byte header and one 16-byte entry for each image: at 38 for two.
    // The first body takes 40 + 64 + 192 = 296 bytes, so the second starts at 334.
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        // Width and height have one byte each, enough for 16 and 32.
        ico.append(char(images[i].width()));
        ico.append(char(images[i].height()));
        ico.append(char(16)); // colours
        ico.append('\0');
        put16(ico, 1);
        put16(ico, 4);
        put32(ico, quint32(bodies[i].size()));
        put32(ico, offset);
        offset += quint32(bodies[i].size());
    }
    // Must follow the order of the entries, or the offsets would point at the wrong image.
    for (const QByteArray &body : bodies)
        ico += body;
    if (!write(outDir + QStringLiteral("/quorvel.ico"), ico))
        return 1;

    // Menus that want 48 pixels get the 32-pixel picture scaled up smoothly.
    const QImage png48 = images[1].scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format follows from the .png suffix, and the first failed save skips the rest.
    if (!images[0].save(outDir + QStringLiteral("/quorvel-16.png")) || !images[1].save(outDir + QStringLiteral("/quorvel-32.png"))
        || !png48.save(outDir + QStringLiteral("/quorvel-48.png"))) {
        std::fprintf(stderr, "cannot write the PNG icons\n");
        return 1;
    }
    return 0;
}
