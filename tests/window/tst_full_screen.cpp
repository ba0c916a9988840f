// SPDX-License-Identifier: MIT

#include "named_screen.h"
#include "picture_check.h"
#include "window/qt_runtime.h"
#include "window_rig.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cmath>
#include <memory>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// Where a control stands after a switch to an inner area of x by y twips.
struct Anchored
{
    const char16_t *name;
    enum { FromLeft, FromRight, Centred } horizontal;
    int left; // twips from the left edge, from the right edge, or half the width
    bool fromBottom;
    int top; // twips from the top edge or from the bottom edge
};

const Anchored anchoredControls[] = {
    {u"cmdRun", Anchored::FromRight, 1215, true, 360},    {u"cmdExit", Anchored::FromRight, 585, true, 360},
    {u"Label1", Anchored::FromRight, 1530, true, 360},    {u"txtPrizes", Anchored::FromRight, 960, false, 105},
    {u"txtFirst", Anchored::FromRight, 960, false, 540},  {u"txtLast", Anchored::FromRight, 960, false, 990},
    {u"Label3", Anchored::FromRight, 1950, false, 75},    {u"lblFirst", Anchored::FromRight, 1950, false, 570},
    {u"lblLast", Anchored::FromRight, 1950, false, 1005}, {u"lblDrawn", Anchored::FromLeft, 300, true, 1200},
    {u"lblMavo", Anchored::FromLeft, 2835, true, 360},    {u"lblCurrentNumber", Anchored::Centred, 3165, false, 0},
    {u"CmdFullScreen", Anchored::FromLeft, 0, false, 0},
};

// The window on a platform that cannot place windows, as under Wayland.
struct PlacedByCompositor
{
    testing::FakeRuntime runtime;
    std::unique_ptr<Quillmere> window;

    PlacedByCompositor()
    {
        runtime.placesWindows = false;
        runtime.screen = QGuiApplication::primaryScreen()->geometry();
        window = std::make_unique<Quillmere>(runtime);
    }
};

int pixels(double twips)
{
    return int(std::lround(twips / 15));
}

} // namespace

class FullScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

    void start(QSize screen)
    {
        rig = std::make_unique<testing::WindowRig>(screen);
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
    }

    void switchScreen() { QTest::mouseClick(rig->control(u"CmdFullScreen"_s), Qt::LeftButton); }

    // Every control where the anchoring puts it for the window's inner size now.
    void verifyAnchored() { verifyAnchored(*rig->window); }
    static void verifyAnchored(const QWidget &window)
    {
        const double x = window.width() * 15.0;
        const double y = window.height() * 15.0;
        for (const Anchored &a : anchoredControls) {
            const QString name = QString::fromUtf16(a.name);
            const QWidget *widget = window.findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
            const int left = a.horizontal == Anchored::FromLeft ? pixels(a.left)
                : a.horizontal == Anchored::FromRight           ? pixels(x - a.left)
                                                                : pixels(x / 2 - a.left);
            const int top = a.fromBottom ? pixels(y - a.top) : pixels(a.top);
            QVERIFY2(
                widget->pos() == QPoint(left, top),
                qPrintable(
                    u"%1 at %2,%3, expected %4,%5"_s.arg(name).arg(widget->x()).arg(widget->y()).arg(left).arg(top)));
        }
    }

    void verifyDesignPositionsAfterReturn()
    {
        verifyAnchored();
        // The big label is centred from the first switch on: 750 twips, not its design 735.
        QCOMPARE(rig->control(u"lblCurrentNumber"_s)->x(), 50);
        QCOMPARE(rig->control(u"cmdRun"_s)->pos(), QPoint(441, 357));
        QCOMPARE(rig->control(u"txtPrizes"_s)->pos(), QPoint(458, 7));
        QCOMPARE(rig->control(u"lblDrawn"_s)->pos(), QPoint(20, 301));
    }

private slots:
    void cleanup() { rig.reset(); }

    void switchAndBack_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("the picture's size") << QSize(1920, 1080);
        QTest::newRow("larger than the picture") << QSize(2560, 1440);
        QTest::newRow("smaller than the picture") << QSize(1280, 720);
        QTest::newRow("wider than 16-bit twips") << QSize(5120, 2880);
    }

    void switchAndBack()
    {
        QFETCH(QSize, screen);
        start(screen);
        const QRect atLoad = rig->window->frameGeometry();

        switchScreen();
        QVERIFY(rig->window->isShowingFullScreen());
        QVERIFY(!rig->window->isMaximized());
        QCOMPARE(rig->window->frameGeometry(), QRect(QPoint(0, 0), screen));
        QCOMPARE(rig->window->minimumSize(), rig->window->maximumSize());
        QCOMPARE(rig->control<QPushButton>(u"CmdFullScreen"_s)->text(), u"Shrink"_s);
        QCOMPARE(QApplication::focusWidget(), rig->control(u"cmdRun"_s));
        verifyAnchored();

        switchScreen();
        QVERIFY(!rig->window->isShowingFullScreen());
        QCOMPARE(rig->window->size(), QSize(522, 381));
        QCOMPARE(rig->window->frameGeometry(), atLoad);
        QCOMPARE(rig->window->minimumSize(), rig->window->maximumSize());
        QCOMPARE(rig->control<QPushButton>(u"CmdFullScreen"_s)->text(), u"Full"_s);
        QCOMPARE(QApplication::focusWidget(), rig->control(u"cmdRun"_s));
        verifyDesignPositionsAfterReturn();
    }

    void pictureAndBackColourFillTheLargerWindow()
    {
        start(QSize(2560, 1440));
        switchScreen();
        const int compared = testing::comparePictureWithSurface(*rig->window, 23);
        QVERIFY(compared > 5000);
        // An opaque fill of the design's back colour: exact on any processor.
        QCOMPARE(rig->window->grab().toImage().pixel(2400, 1300), qRgb(255, 255, 0));
    }

    // Straight after the first frame a thread is still decoding full screen's
    // part of the picture: the switch shows that part whole when it is done.
    void switchWhileTheFullScreenPartIsDecoded()
    {
        start(QSize(1920, 1080));
        QCoreApplication::processEvents(); // the decode starts once the first frame is out
        switchScreen();
        QCOMPARE(rig->window->frameGeometry(), QRect(0, 0, 1920, 1080));
        QVERIFY(testing::comparePictureWithSurface(*rig->window, 23) > 3000);
    }

    void screenChangeBetweenSwitchesIsPickedUp()
    {
        start(QSize(1920, 1080));
        switchScreen();
        switchScreen();
        rig->runtime.screen = QRect(0, 0, 2560, 1440);
        switchScreen();
        QCOMPARE(rig->window->frameGeometry(), QRect(0, 0, 2560, 1440));
        verifyAnchored();
    }

    void switchDuringAGameMovesTheHiddenEntries()
    {
        start(QSize(2560, 1440));
        rig->control<QLineEdit>(u"txtPrizes"_s)->setText(u"1"_s);
        QTest::mouseClick(rig->control(u"cmdRun"_s), Qt::LeftButton);
        QVERIFY(!rig->control(u"txtPrizes"_s)->isVisible());

        switchScreen();
        verifyAnchored();                                    // hidden controls included
        QCOMPARE(rig->window->game().nextDraw(), qint16(2)); // the game goes on untouched

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // focus is on GO: closes the game
        QCOMPARE(rig->control<QPushButton>(u"cmdRun"_s)->text(), u"Start"_s);
        for (const char16_t *name : {u"txtPrizes", u"txtFirst", u"txtLast", u"Label3", u"lblFirst", u"lblLast"})
            QVERIFY(rig->control(QString::fromUtf16(name))->isVisible());
        verifyAnchored();
    }

    // The test's platform has a laptop screen at the origin and a projector to
    // its right (two_screens.json); the window starts centred on the laptop.
    void fillsTheScreenTheWindowStandsOn_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("laptop at the origin") << u"laptop"_s;
        QTest::newRow("projector to the right") << u"projector"_s;
    }

    void fillsTheScreenTheWindowStandsOn()
    {
        QFETCH(QString, screen);
        const QScreen *target = testing::screenNamed(screen);
        QVERIFY(target);
        QtRuntime runtime;
        Quillmere window(runtime);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect atLoad = window.frameGeometry();
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(atLoad));

        QVERIFY(testing::dragOnto(window, *target));
        QTest::mouseClick(window.findChild<QWidget *>(u"CmdFullScreen"_s), Qt::LeftButton);
        QCOMPARE(window.frameGeometry(), target->geometry());
        QCOMPARE(window.screen(), target);
        verifyAnchored(window);

        QTest::mouseClick(window.findChild<QWidget *>(u"CmdFullScreen"_s), Qt::LeftButton);
        QCOMPARE(window.frameGeometry(), atLoad);
        verifyAnchored(window);
    }

    // Where the compositor places windows (Wayland), the switch goes through the
    // window's full-screen state and the layout follows the size that comes back.
    void switchesThroughTheWindowStateWhereWindowsCannotBePlaced()
    {
        PlacedByCompositor placed;
        Quillmere &window = *placed.window;
        const QPoint unplaced = window.pos();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.pos(), unplaced); // not centred by the program

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(window.windowState() & Qt::WindowFullScreen);
        QTRY_COMPARE(window.size(), placed.runtime.screen.size());
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QCOMPARE(QApplication::focusWidget(), window.findChild<QWidget *>(u"cmdRun"_s));
        verifyAnchored(window);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QVERIFY(!(window.windowState() & Qt::WindowFullScreen));
        QTRY_COMPARE(window.size(), QSize(522, 381));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        verifyAnchored(window);
    }

    // Where the compositor sizes windows, the platform may hand back another size
    // than the window had when full screen ends: Qt's xdg-shell code can keep the
    // normal size without the decoration's margins and take them off again. In the
    // normal state the size is the window's to choose, and it takes its own back.
    void returnAtAnotherSizeEndsAtTheDesignSize()
    {
        PlacedByCompositor placed;
        Quillmere &window = *placed.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The platform's remembered normal size made wrong the same way.
        window.windowHandle()->resize(QSize(516, 348));
        QTRY_COMPARE(window.size(), QSize(516, 348));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTRY_COMPARE(window.size(), placed.runtime.screen.size());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTRY_COMPARE(window.size(), QSize(522, 381));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        verifyAnchored(window);
    }

    // Two switches before the compositor answers the first: the window may never
    // change size, and must still end laid out and fixed at its design size.
    void twoQuickSwitchesEndAtTheDesignSize()
    {
        PlacedByCompositor placed;
        Quillmere &window = *placed.window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QCoreApplication::processEvents(); // whatever the platform answered
        QCOMPARE(window.size(), QSize(522, 381));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        verifyAnchored(window);
    }
};

QTEST_MAIN(FullScreen)
#include "tst_full_screen.moc"
