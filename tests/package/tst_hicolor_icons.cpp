// SPDX-License-Identifier: MIT

// The desktop icons are the window icon's own images: each PNG shows exactly
// the pixels of the ICO's 32-bit image of the same size.

#include <QtTest>

#include <QImage>
#include <QImageReader>

namespace {

QString assetPath(const QString &name)
{
    return QStringLiteral(QUILLMERE_ASSETS_DIR "/") + name;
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
        const QImage png(assetPath(QStringLiteral("icons/quillmere-%1.png").arg(size)));
        QCOMPARE(png.size(), QSize(size, size));

        QImageReader ico(assetPath(QStringLiteral("quillmere.ico")));
        // Each size's palette images come first and decode to 32 bits as
        // well; the last match is the true 32-bit image.
        QImage fromIco;
        for (int i = 0; i < ico.imageCount(); ++i) {
            QVERIFY(ico.jumpToImage(i));
            const QImage candidate = ico.read();
            if (candidate.size() == png.size() && candidate.hasAlphaChannel() && candidate.depth() == 32)
                fromIco = candidate;
        }
        QVERIFY2(!fromIco.isNull(), "the ICO has no 32-bit image of this size");
        QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), fromIco.convertToFormat(QImage::Format_ARGB32));
    }
};

QTEST_GUILESS_MAIN(TestHicolorIcons)
#include "tst_hicolor_icons.moc"
