// SPDX-License-Identifier: MIT

// Checks the committed artwork in assets/: the icon's ICO structure, read
// byte by byte, the stage background picture, and its corner kept unpacked.

#include "stage/design.h"
#include "stage/picture_corner.h"
#include "stage/twips.h"

#include <QtTest>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Checks the committed icon and stage pictures against fixed expectations, using the folder
// compiled in as QUILLMERE_ASSETS_DIR. The icon is loaded once into m_ico before the tests run;
// the icon tests pick fields out of those bytes by absolute offset and also have Qt decode the
// file, so both the raw layout and its use by a real reader are covered. The picture tests open
// their own files and keep nothing between them. Where brightness matters, they turn pixels into
// luminances and judge their spread or their contrast with the number's purple.
QString assetPath(const char *name)
{
    return QStringLiteral(QUILLMERE_ASSETS_DIR "/") + QLatin1String(name);
}

// The table in icoEntry_data has one row per entry, so a change to the number of images must be
// made in both places.
constexpr int kEntryCount = 10;
// An ICO file opens with a 6-byte header and then 16 bytes per image: for ten images, 6 + 160 =
// 166, so image data can start no earlier than byte 166.
constexpr int kDirectorySize = 6 + 16 * kEntryCount;
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// DIB rows are padded to whole 32-bit words, so the bit count is rounded up to words and then
// turned into bytes. A 1-bit row 16 pixels wide takes one word, 4 bytes; one 48 pixels wide takes
// two, 8 bytes.
int rowBytes(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

// WCAG relative luminance of an sRGB colour.
double luminance(QRgb c)
{
    // Undoes the sRGB curve for one channel, which is linear near black and a power above that.
    // The weights below sum to 1, so black gives 0 and white gives 1.
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

// The luminances may come in either order. The result runs from 1 for equal luminances to 1.05 /
// 0.05 = 21 for white against black.
double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace

class TestAssets : public QObject
{
    Q_OBJECT

private:
    QByteArray m_ico;

    // Converting through quint8 matters where char is signed: a byte of 0xFF would otherwise widen
    // to 0xFFFFFFFF. The offset must lie inside m_ico, so callers check sizes first.
    quint32 u8(qsizetype at) const { return quint8(m_ico.at(at)); }
    // ICO and DIB fields are little-endian: the bytes 28 01 read as 0x0128, which is 296.
    quint32 u16(qsizetype at) const { return u8(at) | (u8(at + 1) << 8); }
    quint32 u32(qsizetype at) const { return u16(at) | (u16(at + 2) << 16); }

private slots:
    // Qt Test runs this first and skips the tests if it fails, so they can read directory fields
    // without checking the size again.
    void initTestCase()
    {
        QFile f(assetPath("quillmere.ico"));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName() + QStringLiteral(": ") + f.errorString()));
        m_ico = f.readAll();
        QVERIFY2(m_ico.size() > kDirectorySize, "icon file is shorter than its own directory");
    }

    void icoDirectory()
    {
        QCOMPARE(u16(0), 0u); // reserved
        QCOMPARE(u16(2), 1u); // 1 = icon, 2 = cursor
        QCOMPARE(u16(4), quint32(kEntryCount));

        // Every image sits after the directory, inside the file, and no two
        // images share bytes.
        std::vector<std::pair<quint64, quint64>> spans;
        for (int i = 0; i < kEntryCount; ++i) {
            // In an entry's record the image's byte length lies 8 bytes in and its file offset 12
            // bytes in. Entry 2 starts at 6 + 32 = 38, with those fields at 46 and 50.
            const qsizetype e = 6 + 16 * i;
            // Held in 64 bits so that offset + size cannot wrap round for large field values and
            // pass the end check by mistake.
            const quint64 size = u32(e + 8);
            const quint64 offset = u32(e + 12);
            QVERIFY2(size > 0, qPrintable(QStringLiteral("entry %1 is empty").arg(i)));
            QVERIFY2(offset >= quint64(kDirectorySize),
                     qPrintable(QStringLiteral("entry %1 overlaps the directory").arg(i)));
            QVERIFY2(offset + size <= quint64(m_ico.size()),
                     qPrintable(QStringLiteral("entry %1 runs past the end of the file").arg(i)));
            spans.emplace_back(offset, offset + size);
        }
        // Once the spans are ordered by start, comparing neighbours is enough to find an overlap.
        // Ends are exclusive, so images that merely touch pass.
        std::sort(spans.begin(), spans.end());
        for (std::size_t i = 1; i < spans.size(); ++i)
            QVERIFY2(spans[i - 1].second <= spans[i].first, "two icon images overlap");

        // Qt's own ICO reader must see every image.
        QImageReader reader(assetPath("quillmere.ico"));
        QCOMPARE(reader.imageCount(), kEntryCount);
    }

    // Rows follow the directory's order, because index selects the entry. The directory's colour
    // count is a single byte that cannot hold 256, so it is 0 for 256-colour images as well as for
    // those without a palette.
    void icoEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("colourCount");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("png");

        QTest::newRow("0: 16x16 16-colour") << 0 << 16 << 16 << 4 << false;
        QTest::newRow("1: 32x32 16-colour") << 1 << 32 << 16 << 4 << false;
        QTest::newRow("2: 16x16 256-colour") << 2 << 16 << 0 << 8 << false;
        QTest::newRow("3: 32x32 256-colour") << 3 << 32 << 0 << 8 << false;
        QTest::newRow("4: 48x48 256-colour") << 4 << 48 << 0 << 8 << false;
        QTest::newRow("5: 16x16 true colour") << 5 << 16 << 0 << 32 << false;
        QTest::newRow("6: 32x32 true colour") << 6 << 32 << 0 << 32 << false;
        QTest::newRow("7: 48x48 true colour") << 7 << 48 << 0 << 32 << false;
        QTest::newRow("8: 64x64 true colour") << 8 << 64 << 0 << 32 << false;
        QTest::newRow("9: 256x256 PNG") << 9 << 256 << 0 << 32 << true;
    }

    void icoEntry()
    {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, colourCount);
        QFETCH(int, bits);
        QFETCH(bool, png);

        const qsizetype e = 6 + 16 * index;
        const quint32 sizeByte = size == 256 ? 0u : quint32(size); // 0 means 256
        QCOMPARE(u8(e + 0), sizeByte);
        QCOMPARE(u8(e + 1), sizeByte);
        QCOMPARE(u8(e + 2), quint32(colourCount));
        QCOMPARE(u8(e + 3), 0u);
        QCOMPARE(u16(e + 4), 1u); // planes
        QCOMPARE(u16(e + 6), quint32(bits));
        const qsizetype length = qsizetype(u32(e + 8));
        const qsizetype offset = qsizetype(u32(e + 12));
        // The reads below go straight to m_ico rather than to the copy, and mid() would quietly
        // return a shorter array for a range past the end.
        QVERIFY(offset + length <= m_ico.size());
        const QByteArray image = m_ico.mid(offset, length);

        if (png) {
            QVERIFY2(image.startsWith(kPngSignature), "entry should hold a PNG");
            const QImage decoded = QImage::fromData(image, "PNG");
            QCOMPARE(decoded.size(), QSize(size, size));
            QVERIFY(decoded.hasAlphaChannel());
            QCOMPARE(qAlpha(decoded.pixel(0, 0)), 0); // the ticket doesn't fill the square
        } else {
            QVERIFY2(!image.startsWith(kPngSignature), "entry should hold a DIB, not a PNG");
            const qsizetype h = offset; // BITMAPINFOHEADER
            QCOMPARE(u32(h + 0), 40u);
            QCOMPARE(u32(h + 4), quint32(size));
            QCOMPARE(u32(h + 8), quint32(size * 2)); // XOR bitmap plus AND mask
            QCOMPARE(u16(h + 12), 1u);
            QCOMPARE(u16(h + 14), quint32(bits));
            QCOMPARE(u32(h + 16), 0u); // BI_RGB

            // A palette takes four bytes per colour: 64 bytes at 4 bits, 1024 at 8 bits.
            const int paletteBytes = bits <= 8 ? 4 * (1 << bits) : 0;
            const int xorBytes = rowBytes(size, bits) * size;
            const int maskRow = rowBytes(size, 1);
            const int maskBytes = maskRow * size;
            // Header, palette, colours and mask must fill the entry exactly, which also keeps the
            // pixel reads below inside it. For 16x16 at 4 bits that is 40 + 64 + 128 + 64 = 296
            // bytes.
            QCOMPARE(length, qsizetype(40 + paletteBytes + xorBytes + maskBytes));

            // The AND mask must mark some pixels transparent and some opaque,
            // and for 32-bit images agree with the alpha channel.
            const qsizetype xorAt = h + 40 + paletteBytes;
            const qsizetype maskAt = xorAt + xorBytes;
            int transparent = 0;
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    // The mask packs eight pixels to a byte, leftmost in the highest bit: x = 10
                    // is in byte 1, shifted down by 5.
                    const bool masked = (u8(maskAt + y * maskRow + x / 8) >> (7 - x % 8)) & 1;
                    transparent += masked ? 1 : 0;
                    if (bits == 32) {
                        // Pixels are stored as blue, green, red, alpha, so alpha is the fourth
                        // byte. Rows of 32-bit pixels need no padding, so y * size finds the row.
                        const quint32 alpha = u8(xorAt + (y * size + x) * 4 + 3);
                        // Partly transparent pixels are left out because a single mask bit cannot
                        // express them.
                        if (alpha == 0 || alpha == 255)
                            QVERIFY2(
                                masked == (alpha == 0),
                                qPrintable(
                                    QStringLiteral("mask disagrees with alpha at %1,%2 (bottom-up)").arg(x).arg(y)));
                    }
                }
            }
            QVERIFY2(transparent > 0 && transparent < size * size, "mask is all one value");
        }

        QImageReader reader(assetPath("quillmere.ico"));
        QVERIFY(reader.jumpToImage(index));
        const QImage read = reader.read();
        QVERIFY2(!read.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(read.size(), QSize(size, size));
    }

    void background()
    {
        const QString path = assetPath("background.jpg");
        QVERIFY2(QFileInfo(path).size() < 600 * 1024, "background.jpg is too large to load quickly");

        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(1920, 1080));
        const QImage img = reader.read();
        QVERIFY2(!img.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(img.size(), QSize(1920, 1080));
        QVERIFY(!img.isGrayscale());

        // Not a flat fill: luminance must vary noticeably over a coarse grid.
        double sum = 0, sumSq = 0;
        int n = 0;
        // Starting 5 pixels in and stepping by 20 gives 54 rows of 96 samples, 5184 in all.
        for (int y = 5; y < img.height(); y += 20) {
            for (int x = 5; x < img.width(); x += 20) {
                const double l = 255.0 * luminance(img.pixel(x, y));
                sum += l;
                sumSq += l * l;
                ++n;
            }
        }
        const double mean = sum / n;
        // The variance is the mean of the squares less the square of the mean. For a flat picture
        // rounding can make that slightly negative, and the square root would be NaN without the
        // clamp.
        const double sd = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
        QVERIFY2(sd > 10.0, qPrintable(QStringLiteral("luminance std dev only %1").arg(sd)));
    }

    // The corner kept unpacked holds the picture's own pixels as its JPEG
    // decodes, and the window takes its part from the corner at scale factor 1
    // alone: at the others the design's inner area covers more device pixels.
    void cornerHoldsThePicture_data()
    {
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("fromCorner");
        for (const double ratio : {1.0, 1.25, 1.5, 2.0})
            QTest::addRow("window at scale %g", ratio) << ratio << (ratio == 1.0);
    }

    void cornerHoldsThePicture()
    {
        QFETCH(double, ratio);
        QFETCH(bool, fromCorner);

        const QSize inner(quillmere::twips::toPixels(quillmere::design::innerWidth),
                          quillmere::twips::toPixels(quillmere::design::innerHeight));
        // Rounded up, because a partly covered device pixel still needs picture behind it: 101
        // pixels at 1.25 make 126.25, so 127.
        const QSize covered(int(std::ceil(inner.width() * ratio)), int(std::ceil(inner.height() * ratio)));
        QCOMPARE(quillmere::cornerHolds(covered), fromCorner);
        if (!fromCorner)
            return; // read from the whole picture

        QFile file(assetPath("background-corner.rgb32"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QByteArray bytes = file.readAll();
        const QImage corner = quillmere::pictureCornerOver(bytes);
        QVERIFY2(!corner.isNull(), "the corner's file is not the size its pixels take");
        // Exact: libjpeg-turbo's accurate integer decode gives the same pixels
        // on every processor, with or without its SIMD paths.
        QImageReader whole(assetPath("background.jpg"));
        whole.setClipRect(QRect(QPoint(0, 0), quillmere::pictureCornerSize));
        const QImage fromWhole = whole.read();
        // QImage equality needs equal formats as well as equal pixels, so a decoder that returns
        // another format is reported here on its own.
        QCOMPARE(fromWhole.format(), QImage::Format_RGB32);
        QCOMPARE(corner, fromWhole);
    }

    // The ticket number is drawn in purple over the picture; where it lands
    // the picture must stay light enough for it to read.
    void numberContrast_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::newRow("default window, number band") << QRect(40, 30, 442, 200);
        QTest::newRow("full screen, middle") << QRect(360, 240, 1200, 600);
    }

    void numberContrast()
    {
        QFETCH(QRect, area);
        const QImage img(assetPath("background.jpg"));
        QVERIFY(!img.isNull());

        std::vector<double> lum;
        // right() and bottom() are the last pixels inside a QRect, hence <=. Every third pixel
        // each way gives 67 rows of 148 samples for the first area.
        for (int y = area.top(); y <= area.bottom(); y += 3)
            for (int x = area.left(); x <= area.right(); x += 3)
                lum.push_back(luminance(img.pixel(x, y)));
        std::sort(lum.begin(), lum.end());
        const double purple = luminance(qRgb(0x80, 0x00, 0x80));

        // Typical pixels: comfortably readable; the darkest few percent
        // (confetti specks) must still leave large text readable.
        const double median = lum[lum.size() / 2];
        // The samples are in ascending order, so about one in twenty is darker than this: index
        // 495 of 9916 for the first area.
        const double dark = lum[lum.size() / 20];
        // The purple has a luminance of about 0.061, so 7:1 asks for a median of about 0.73, and
        // 3:1 below for about 0.28.
        QVERIFY2(contrast(median, purple) >= 7.0,
                 qPrintable(QStringLiteral("median contrast %1").arg(contrast(median, purple))));
        QVERIFY2(contrast(dark, purple) >= 3.0,
                 qPrintable(QStringLiteral("5th-percentile contrast %1").arg(contrast(dark, purple))));
    }
};

QTEST_GUILESS_MAIN(TestAssets)
#include "tst_assets.moc"
