#include "fake_runtime.h"
#include "picture_check.h"
#include "quillmere_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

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

int pixels(double twips)
{
    return int(std::lround(twips / 15));
}

} // namespace

class FullScreen : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    std::unique_ptr<testing::FakeRuntime> runtime;
    std::unique_ptr<Quillmere> window;

    template<typename T = QWidget>
    T *control(const QString &name) const
    {
        return window->findChild<T *>(name, Qt::FindDirectChildrenOnly);
    }

    void start(QSize screen)
    {
        runtime = std::make_unique<testing::FakeRuntime>();
        runtime->folder = folder.path();
        runtime->screen = screen;
        window = std::make_unique<Quillmere>(*runtime);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void switchScreen() { QTest::mouseClick(control(u"CmdFullScreen"_s), Qt::LeftButton); }

    // Every control where the anchoring puts it for the window's inner size now.
    void verifyAnchored()
    {
        const double x = window->width() * 15.0;
        const double y = window->height() * 15.0;
        for (const Anchored &a : anchoredControls) {
            const QString name = QString::fromUtf16(a.name);
            const QWidget *widget = control(name);
            const int left = a.horizontal == Anchored::FromLeft    ? pixels(a.left)
                             : a.horizontal == Anchored::FromRight ? pixels(x - a.left)
                                                                   : pixels(x / 2 - a.left);
            const int top = a.fromBottom ? pixels(y - a.top) : pixels(a.top);
            QVERIFY2(widget->pos() == QPoint(left, top),
                     qPrintable(u"%1 at %2,%3, expected %4,%5"_s.arg(name).arg(widget->x()).arg(widget->y()).arg(left).arg(top)));
        }
    }

    void verifyDesignPositionsAfterReturn()
    {
        verifyAnchored();
        // The big label is centred from the first switch on: 750 twips, not its design 735.
        QCOMPARE(control(u"lblCurrentNumber"_s)->x(), 50);
        QCOMPARE(control(u"cmdRun"_s)->pos(), QPoint(441, 357));
        QCOMPARE(control(u"txtPrizes"_s)->pos(), QPoint(458, 7));
        QCOMPARE(control(u"lblDrawn"_s)->pos(), QPoint(20, 301));
    }

private slots:
    void cleanup()
    {
        window.reset();
        runtime.reset();
    }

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
        const QRect atLoad = window->frameGeometry();

        switchScreen();
        QVERIFY(window->isFullScreen());
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->frameGeometry(), QRect(QPoint(0, 0), screen));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(control<QPushButton>(u"CmdFullScreen"_s)->text(), u"Shrink"_s);
        QCOMPARE(QApplication::focusWidget(), control(u"cmdRun"_s));
        verifyAnchored();

        switchScreen();
        QVERIFY(!window->isFullScreen());
        QCOMPARE(window->size(), QSize(522, 381));
        QCOMPARE(window->frameGeometry(), atLoad);
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(control<QPushButton>(u"CmdFullScreen"_s)->text(), u"Full"_s);
        QCOMPARE(QApplication::focusWidget(), control(u"cmdRun"_s));
        verifyDesignPositionsAfterReturn();
    }

    void pictureAndBackColourFillTheLargerWindow()
    {
        start(QSize(2560, 1440));
        switchScreen();
        const int compared = testing::comparePictureWithSurface(*window, 23);
        QVERIFY(compared > 5000);
        QCOMPARE(window->grab().toImage().pixel(2400, 1300), qRgb(255, 255, 0));
    }

    void screenChangeBetweenSwitchesIsPickedUp()
    {
        start(QSize(1920, 1080));
        switchScreen();
        switchScreen();
        runtime->screen = QSize(2560, 1440);
        switchScreen();
        QCOMPARE(window->frameGeometry(), QRect(0, 0, 2560, 1440));
        verifyAnchored();
    }

    void switchDuringAGameMovesTheHiddenEntries()
    {
        start(QSize(2560, 1440));
        control<QLineEdit>(u"txtPrizes"_s)->setText(u"1"_s);
        QTest::mouseClick(control(u"cmdRun"_s), Qt::LeftButton);
        QVERIFY(!control(u"txtPrizes"_s)->isVisible());

        switchScreen();
        verifyAnchored(); // hidden controls included
        QCOMPARE(window->game().nextDraw(), qint16(2)); // the game goes on untouched

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // focus is on GO: closes the game
        QCOMPARE(control<QPushButton>(u"cmdRun"_s)->text(), u"Start"_s);
        for (const char16_t *name : {u"txtPrizes", u"txtFirst", u"txtLast", u"Label3", u"lblFirst", u"lblLast"})
            QVERIFY(control(QString::fromUtf16(name))->isVisible());
        verifyAnchored();
    }
};

QTEST_MAIN(FullScreen)
#include "tst_full_screen.moc"
