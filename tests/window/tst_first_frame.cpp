// SPDX-License-Identifier: MIT

// What the window's start-up leaves out, puts off or does ahead must not show:
// the icon that decodes its images one size at a time hands out QIcon's own
// images, the full set follows the first frame, the surface written while fonts
// load is painted over whole, and the faces named for missing design families
// draw exactly what a request for the design family drew.
#include "stage/ico_icon_engine.h"
#include "window_rig.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QIcon::Mode)

namespace {

const QString iconFile = u":/quillmere.ico"_s;

// Both sides of each comparison go through this one conversion in this one
// process, so its rounding cannot tell them apart.
QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class FirstFrame : public QObject
{
    Q_OBJECT

private slots:
    void iconEngineHandsOutQIconsImages_data()
    {
        QTest::addColumn<int>("extent");
        QTest::addColumn<QIcon::Mode>("mode");
        QTest::addColumn<qreal>("ratio");

        // The file's sizes, sizes between them that are scaled down from the
        // next larger, sizes beyond the largest, and a scale factor.
        for (const int extent : {16, 20, 32, 40, 48, 64, 100, 256, 300})
            QTest::addRow("%d", extent) << extent << QIcon::Normal << 1.0;
        QTest::newRow("disabled") << 32 << QIcon::Disabled << 1.0;
        QTest::newRow("selected") << 48 << QIcon::Selected << 1.0;
        QTest::newRow("active") << 20 << QIcon::Active << 1.0;
        QTest::newRow("at scale 2") << 24 << QIcon::Normal << 2.0;
        QTest::newRow("at scale 1.5") << 64 << QIcon::Normal << 1.5;
    }

    void iconEngineHandsOutQIconsImages()
    {
        QFETCH(int, extent);
        QFETCH(QIcon::Mode, mode);
        QFETCH(qreal, ratio);

        const QIcon lazy(new IcoIconEngine(iconFile));
        const QIcon whole(iconFile);
        const QSize size(extent, extent);
        QCOMPARE(lazy.actualSize(size, mode), whole.actualSize(size, mode));
        const QPixmap drawn = lazy.pixmap(size, ratio, mode);
        const QPixmap expected = whole.pixmap(size, ratio, mode);
        QCOMPARE(drawn.devicePixelRatio(), expected.devicePixelRatio());
        QCOMPARE(imageOf(drawn), imageOf(expected));
    }

    void iconEngineListsTheFilesSizes()
    {
        const QIcon whole(iconFile);
        QCOMPARE(QIcon(new IcoIconEngine(iconFile)).availableSizes(), whole.availableSizes());
        QCOMPARE(QIcon(new IcoIconEngine(iconFile, 32)).availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        QCOMPARE(QIcon(new IcoIconEngine(iconFile)).availableSizes(QIcon::Disabled),
                 whole.availableSizes(QIcon::Disabled));
        QVERIFY(QIcon(new IcoIconEngine(u":/no such icon.ico"_s)).isNull());
    }

    void everyIconSizeFollowsTheFirstFrame()
    {
        testing::FakeRuntime runtime;
        runtime.screen = QRect(0, 0, 1920, 1080);
        Quillmere window(runtime);
        // Title bars draw 16 or 32 pixels; the images the file holds for docks
        // and task switchers are decoded once the window is on screen.
        QCOMPARE(window.windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
        QCOMPARE(imageOf(window.windowIcon().pixmap(32)), imageOf(QIcon(iconFile).pixmap(32)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(window.windowIcon().availableSizes(), QIcon(iconFile).availableSizes());
        QCOMPARE(imageOf(window.windowIcon().pixmap(256)), imageOf(QIcon(iconFile).pixmap(256)));
    }

    // While the font configuration is still loading, the window makes its
    // surface and writes it once before its controls have fonts. It must stand
    // where it stands otherwise, its first frame must paint every pixel, and it
    // must come back there from full screen.
    void surfaceMadeWhileFontsLoadShowsNothingOfIt()
    {
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0); // a steady cursor in the box with the focus
        testing::FakeRuntime loaded;
        testing::FakeRuntime loading;
        loading.loadingFonts = true;
        Quillmere plain(loaded);
        Quillmere ahead(loading);
        ahead.show();
        QVERIFY(QTest::qWaitForWindowExposed(&ahead));
        const QImage shown = ahead.screen()->grabWindow(ahead.winId()).toImage();
        const QImage drawn = ahead.grab().toImage();
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QApplication::setCursorFlashTime(flashTime);

        QCOMPARE(ahead.frameGeometry(), plain.frameGeometry());
        // Both drawn by this process, by the same painting code: exact.
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));

        // The geometry recorded at load brings it back there from full screen.
        const QRect atStart = ahead.frameGeometry();
        QWidget *fullScreen = ahead.findChild<QWidget *>(u"CmdFullScreen"_s);
        QTest::mouseClick(fullScreen, Qt::LeftButton);
        QTest::mouseClick(fullScreen, Qt::LeftButton);
        QCOMPARE(ahead.frameGeometry(), atStart);
    }

    void facesDrawAsTheDesignFamilyDid_data()
    {
        QTest::addColumn<QString>("family"); // the design's
        QTest::addColumn<QString>("text");   // empty: the control's own

        QTest::newRow("lblCurrentNumber") << u"Porky's"_s << QString();
        QTest::newRow("lblCurrentNumber, a ticket") << u"Porky's"_s << u"-32768"_s;
        QTest::newRow("lblMavo") << u"Arial"_s << QString();
        QTest::newRow("lblDrawn") << u"Arial"_s << u"27, 3, 32767, 1"_s;
        QTest::newRow("lblFirst") << u"Arial"_s << QString();
    }

    void facesDrawAsTheDesignFamilyDid()
    {
        QFETCH(QString, family);
        QFETCH(QString, text);

        testing::WindowRig rig;
        QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
        auto *label = rig.control<QLabel>(QString::fromUtf8(QTest::currentDataTag()).section(u',', 0, 0));
        QVERIFY(label);
        if (!text.isEmpty())
            label->setText(text);
        const QImage drawn = label->grab().toImage();

        // The family as the design names it, with the stand-in the window once
        // named for the big number's face, through Qt's own fallback search.
        QFont::insertSubstitution(u"Porky's"_s, u"Liberation Sans Narrow"_s);
        QFont asDesigned = label->font();
        asDesigned.setFamilies({family});
        QCOMPARE(QFontInfo(label->font()).family(), QFontInfo(asDesigned).family());
        QCOMPARE(QFontInfo(label->font()).style(), QFontInfo(asDesigned).style());
        label->setFont(asDesigned);
        QCOMPARE(label->grab().toImage(), drawn);
        QFont::removeSubstitutions(u"Porky's"_s);
    }
};

QTEST_MAIN(FirstFrame)
#include "tst_first_frame.moc"
