// SPDX-License-Identifier: MIT

// The desktop icons are the window icon's own images: each PNG shows exactly
// the pixels of the ICO's 32-bit image of the same size.
//
// Both sides are compared as the files store them, straight (unpremultiplied)
// BGRA: the ICO's bitmap is read byte by byte here, since Qt's reader hands
// it over premultiplied, and going back to straight alpha rounds differently
// from one processor to another.

#include <QtTest>

#include <QFile>
#include <QImage>

#include <optional>

namespace {

QString assetPath(const QString &name)
{
    return QStringLiteral(QUILLMERE_ASSETS_DIR "/") + name;
}

// The 32-bit image of `size` pixels in an ICO file, in straight ARGB32, or
// nothing when the file has none. A PNG entry decodes to straight ARGB32 as
// it is; a bitmap entry is a BITMAPINFOHEADER and bottom-up BGRA rows.
std::optional<QImage> straightIcoImage(const QByteArray &ico, int size)
{
    const auto u8 = [&ico](qsizetype at) { return quint32(quint8(ico.at(at))); };
    const auto u16 = [&u8](qsizetype at) { return u8(at) | (u8(at + 1) << 8); };
    const auto u32 = [&u16](qsizetype at) { return u16(at) | (u16(at + 2) << 16); };

    if (ico.size() < 6)
        return std::nullopt;
    const qsizetype count = u16(4);
    for (qsizetype entry = 6; entry + 16 <= ico.size() && entry < 6 + 16 * count; entry += 16) {
        const int width = u8(entry) == 0 ? 256 : int(u8(entry));
        const qsizetype length = u32(entry + 8);
        const qsizetype offset = u32(entry + 12);
        if (width != size || u16(entry + 6) != 32 || offset + length > ico.size())
            continue;
        const QByteArray bytes = ico.mid(offset, length);
        if (bytes.startsWith("\x89PNG")) {
            const QImage png = QImage::fromData(bytes, "PNG");
            return png.format() == QImage::Format_ARGB32 ? std::optional(png) : std::nullopt;
        }
        constexpr qsizetype header = 40;
        if (length < header + qsizetype(size) * size * 4)
            return std::nullopt;
        QImage image(size, size, QImage::Format_ARGB32);
        for (int y = 0; y < size; ++y) {
            const qsizetype row = offset + header + qsizetype(size - 1 - y) * size * 4;
            for (int x = 0; x < size; ++x) {
                const qsizetype at = row + qsizetype(x) * 4;
                image.setPixel(x, y, qRgba(int(u8(at + 2)), int(u8(at + 1)), int(u8(at)), int(u8(at + 3))));
            }
        }
        return image;
    }
    return std::nullopt;
}

} // namespace

class TestHicolorIcons : public QObject
{
    Q_OBJECT

private slots:
    void sameArtAsTheIco_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64, 256})
            QTest::addRow("%d px", size) << size;
    }

    void sameArtAsTheIco()
    {
        QFETCH(int, size);
        // An 8-bit RGBA PNG decodes to straight ARGB32 with no arithmetic.
        const QImage png(assetPath(QStringLiteral("icons/quillmere-%1.png").arg(size)));
        QCOMPARE(png.size(), QSize(size, size));
        QCOMPARE(png.format(), QImage::Format_ARGB32);

        QFile file(assetPath(QStringLiteral("quillmere.ico")));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const std::optional<QImage> fromIco = straightIcoImage(file.readAll(), size);
        QVERIFY2(fromIco, "the ICO has no 32-bit image of this size");
        QCOMPARE(png, *fromIco);
    }
};

QTEST_GUILESS_MAIN(TestHicolorIcons)
#include "tst_hicolor_icons.moc"
