// SPDX-License-Identifier: MIT

// The real program's window on a real X screen: where it starts, the full-screen
// switch, the link and the ways out. Run on a screen larger than the picture.
#include "logged_games.h"
#include "running_program.h"
#include "screenshots.h"
#include "stage/design.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace quillmere;
using namespace quillmere::e2e;
using namespace Qt::StringLiterals;

namespace {

const QColor backColour(255, 255, 0);

// Read through this test's own application object, so the figures fit the program under test only
// while both processes are on the same X screen.
QSize screenSize()
{
    return QGuiApplication::primaryScreen()->geometry().size();
}

// Gives -1 for a log that does not read as games, so a poll that catches such a log keeps waiting
// and does not take it for a count of 0.
int gamesLogged(const RunningProgram &program)
{
    const std::optional<QList<LoggedGame>> games = loggedGames(program.log());
    return games ? int(games->size()) : -1;
}

} // namespace

// Each slot, and each data row, starts a program of its own on the stack, so no focus, window size
// or open game passes from one test to the next.
class EndToEndWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsCentredOverThePicture();
    void fullScreenAndBack_data();
    void fullScreenAndBack();
    void linkTurnsRedAndOpensTheMakersPage();
    void exitEndsTheProgramWithoutALogLine_data();
    void exitEndsTheProgramWithoutALogLine();
};

void EndToEndWindow::initTestCase()
{
    const QSize picture = stagePicture().size();
    // A failure here makes Qt Test skip every slot. The margin serves fullScreenAndBack: the strip
    // it checks below the picture ends 34 pixels past the picture's last row, and the one at the
    // right loses 10 pixels to gaps.
    QVERIFY2(screenSize().width() > picture.width() + 60 && screenSize().height() > picture.height() + 60,
             "these tests need a screen larger than the picture: with_xvfb.sh 2000x1200");
}

void EndToEndWindow::startsCentredOverThePicture()
{
    RunningProgram program;
    QVERIFY(program.start());
    QCOMPARE(program.windowTitle(), u"Quillmere"_s);

    const QRect window = program.geometry().value_or(QRect());
    QCOMPARE(window.size(), designSize);
    const QPoint centred((screenSize().width() - designSize.width()) / 2,
                         (screenSize().height() - designSize.height()) / 2);
    // The two axes' errors are added, so one pixel is allowed in one direction only: with 101
    // pixels to share, centred has 50 and a window at 51 passes, but one pixel off both ways gives
    // 2 and fails.
    QVERIFY2((window.topLeft() - centred).manhattanLength() <= 1,
             qPrintable(u"at %1,%2"_s.arg(window.x()).arg(window.y())));

    // The picture's own pixels, unscaled, from the window's top-left corner.
    const QImage shot = program.grab();
    saveScreenshot(shot, u"start-up.png"_s);
    QVERIFY(showsPicture(shot, QRect(0, 20, 45, 270)));
    QVERIFY(showsPicture(shot, QRect(60, 245, 450, 52)));
}

void EndToEndWindow::fullScreenAndBack_data()
{
    QTest::addColumn<bool>("byKey");

    QTest::newRow("F3") << true;
    QTest::newRow("Full button") << false;
}

void EndToEndWindow::fullScreenAndBack()
{
    QFETCH(bool, byKey);

    RunningProgram program;
    QVERIFY(program.start());
    const QRect atLoad = program.geometry().value_or(QRect());
    const QImage atStart = program.grab();
    // The Full button has no anchor: it stays in the top-left corner.
    const auto switchScreen = [&] { return byKey ? program.press(u"F3"_s) : program.click(at::fullButton.center()); };

    QVERIFY(program.press(u"F2"_s)); // prize 1, at the window's own size
    // The strip shows the picture only once the entries are hidden, and the switch has to happen
    // in that state for the later check of their places to mean anything.
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(program.grab(), at::entryStrip), patience);

    QVERIFY(switchScreen());
    const QSize screen = screenSize();
    QTRY_COMPARE_WITH_TIMEOUT(program.geometry().value_or(QRect()), QRect(QPoint(0, 0), screen), patience);
    // The picture keeps its natural size; the back colour fills what it leaves.
    const QRect picture = stagePicture().rect();
    // The new geometry can be reported before the window has repainted, so the pixels are waited
    // for separately.
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(program.grab(), QRect(600, 300, 1000, 700)), patience);
    const QImage full = program.grab();
    saveScreenshot(full, u"full-screen (%1).png"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY(
        allPixelsAre(full, QRect(picture.right() + 5, 300, screen.width() - picture.width() - 10, 700), backColour));
    QVERIFY(allPixelsAre(full, QRect(600, picture.bottom() + 5, 1000, 30), backColour));

    // The switch leaves the focus on GO: Space draws prize 2. GO, anchored to
    // the bottom-right corner, draws prizes 3 to 10, then closes the game.
    QVERIFY(program.press(u"space"_s));
    // How far the bottom-right corner has moved from the design's, and so how far a control
    // anchored there has moved with it.
    const QPoint grown(screen.width() - designSize.width(), screen.height() - designSize.height());
    for (int press = 3; press <= 11; ++press)
        QVERIFY(program.click(at::goButton.center() + grown));
    // Waiting here also guards the next line, which dereferences the optional: a log that never
    // reads as one game ends the test first.
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 1, patience);
    QVERIFY2(loggedGames(program.log())->first().tickets.size() == 10,
             "prizes drawn by F2, by Space after the switch and by the anchored GO button");

    // The entries, moved while hidden, come back at the right edge.
    const QPoint right(grown.x(), 0);
    // Only x is shifted, as the entries keep their height in the window. The pixels are compared
    // with the grab made before the first prize was drawn.
    for (const QRect &box : {at::firstTicket, at::lastTicket}) {
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(program.grab(), inside(box).translated(right), atStart, inside(box)),
                                 patience);
    }

    QVERIFY(switchScreen());
    // The whole rectangle is compared, so the window must return to its old place as well as its
    // old size.
    QTRY_COMPARE_WITH_TIMEOUT(program.geometry().value_or(QRect()), atLoad, patience);
    for (const QRect &box : {at::firstTicket, at::lastTicket})
        QTRY_VERIFY_WITH_TIMEOUT(samePixels(program.grab(), inside(box), atStart, inside(box)), patience);
    QVERIFY(showsPicture(program.grab(), at::bareSurface));
}

void EndToEndWindow::linkTurnsRedAndOpensTheMakersPage()
{
    RunningProgram program;
    QVERIFY(program.start());
    // Both later checks rest on this: without red at the start, any red pixels counted afterwards
    // come from the pointer.
    QCOMPARE(redPixels(program.grab(), at::link), 0);

    QVERIFY(program.moveTo(at::link.center()));
    QTRY_VERIFY_WITH_TIMEOUT(redPixels(program.grab(), at::link) > 20, patience);
    // Straight on to another control it stays red; reading the box shows the
    // move has been handled.
    QCOMPARE(program.entryText(at::prizes).value_or(u"(nothing)"_s), u"10"_s);
    QVERIFY(redPixels(program.grab(), at::link) > 20);
    // Over the bare surface it turns back.
    QVERIFY(program.moveTo(at::bareSurface.center()));
    QTRY_COMPARE_WITH_TIMEOUT(redPixels(program.grab(), at::link), 0, patience);
    // No red pixels would also be the result if the link had vanished, so something must still
    // cover the picture there.
    QVERIFY2(!showsPicture(program.grab(), at::link), "the link's text still shows");

    QVERIFY(program.click(at::link.center()));
    QTRY_COMPARE_WITH_TIMEOUT(program.openedAddresses(), design::makerAddress.toString() + u'\n', patience);
    QVERIFY(program.isRunning());
}

void EndToEndWindow::exitEndsTheProgramWithoutALogLine_data()
{
    QTest::addColumn<int>("drawFirst");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("exitKey"); // empty: click Exit

    QTest::newRow("Space on Exit, focused at start-up") << 0 << false << u"space"_s;
    QTest::newRow("Enter on Exit, focused at start-up") << 0 << false << u"Return"_s;
    QTest::newRow("Alt+X during a game") << 2 << false << u"alt+x"_s;
    // The tenth prize leaves the game open; it takes one more press to close and log it, so no
    // line is due here either.
    QTest::newRow("Alt+X with every prize drawn") << 10 << false << u"alt+x"_s;
    QTest::newRow("Exit clicked in full screen during a game") << 2 << true << QString();
}

void EndToEndWindow::exitEndsTheProgramWithoutALogLine()
{
    QFETCH(int, drawFirst);
    QFETCH(bool, fullScreen);
    QFETCH(QString, exitKey);

    RunningProgram program;
    QVERIFY(program.start());
    if (drawFirst > 0) {
        QVERIFY(program.press(u"F2"_s, drawFirst));
        // Makes sure the game has begun on screen before the program is told to end.
        QTRY_VERIFY_WITH_TIMEOUT(showsPicture(program.grab(), at::entryStrip), patience);
    }
    QPoint exitButton = at::exitButton.center();
    if (fullScreen) {
        QVERIFY(program.press(u"F3"_s));
        // The click below is aimed at the grown window's corner and would miss Exit if sent before
        // the resize.
        QTRY_COMPARE_WITH_TIMEOUT(program.geometry().value_or(QRect()).size(), screenSize(), patience);
        exitButton += QPoint(screenSize().width() - designSize.width(), screenSize().height() - designSize.height());
    }

    QVERIFY(exitKey.isEmpty() ? program.click(exitButton) : program.press(exitKey));
    QVERIFY(program.waitForCleanExit());
    // Checked only after the process has ended, when it can write no more. Even an empty log file
    // fails.
    QVERIFY(!QFile::exists(program.logPath()));
}

// A GUI application object is needed, since screenSize() dereferences the primary screen, which is
// null without one.
QTEST_MAIN(EndToEndWindow)
#include "tst_e2e_window.moc"
