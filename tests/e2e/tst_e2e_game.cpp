// SPDX-License-Identifier: MIT

// Games played on the real program through its keyboard and pointer, read back
// from its window, the clipboard and Games.dat beside it.
#include "draw/game.h"
#include "logged_games.h"
#include "running_program.h"
#include "screenshots.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <set>

using namespace quillmere;
using namespace quillmere::e2e;
using namespace Qt::StringLiterals;

namespace {

// Plays games by typing entries and pressing the go key, then checks what the window shows, what
// the entries hold and what the log records. A game for N prizes takes N + 1 presses: N draw a
// ticket, and the last one closes the game and writes its line. Each test starts its own
// RunningProgram, so no game carries over into another test. The program answers in its own time,
// so the tests poll for a result, usually the number of logged games, before they read the details
// that depend on it.
const QColor numberInk(0x80, 0x00, 0x80);

int gamesLogged(const RunningProgram &program)
{
    // A log that loggedGames cannot read gives -1, which matches no expected count, so a wait on
    // this number goes on. The tests dereference loggedGames without a check only once such a wait
    // has succeeded.
    const std::optional<QList<LoggedGame>> games = loggedGames(program.log());
    return games ? int(games->size()) : -1;
}

bool distinctWithin(const QList<int> &tickets, int first, int last)
{
    // The set drops duplicates and sorts, so equal sizes mean no ticket came twice, and its two
    // ends are the lowest and highest ticket. Tickets 7, 7, 12 leave a set of 2 against a list of
    // 3 and fail. An empty list fails before its ends are read.
    const std::set<int> distinct(tickets.cbegin(), tickets.cend());
    return !distinct.empty() && distinct.size() == std::size_t(tickets.size()) && *distinct.begin() >= first
        && *distinct.rbegin() <= last;
}

QString describe(const QList<int> &tickets)
{
    QStringList texts;
    for (int ticket : tickets)
        texts.append(QString::number(ticket));
    return texts.join(u' ');
}

// What a clock read between from and to can have written, to the second.
QStringList timesBetween(const QDateTime &from, const QDateTime &to, const QString &format)
{
    QStringList texts;
    // Starting on the whole second keeps the last one in the list: from 10:00:00.900 to
    // 10:00:02.100 this gives 10:00:00, 10:00:01 and 10:00:02. Stepping from .900 would pass the
    // end before reaching 10:00:02.
    for (QDateTime moment = from.addMSecs(-from.time().msec()); moment <= to; moment = moment.addSecs(1))
        texts.append(moment.time().toString(format));
    return texts;
}

QStringList datesBetween(const QDateTime &from, const QDateTime &to, const QString &format)
{
    // The two dates differ when midnight falls between the readings; otherwise the same date
    // stands twice, which does no harm to a contains check.
    return {from.date().toString(format), to.date().toString(format)};
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name without the
// ending once for each row. The column names and types set there must match the QFETCH lines that
// read them.
class EndToEndGame : public QObject
{
    Q_OBJECT

private slots:
    void aGameIsLoggedBesideTheProgram();
    void typedEntriesDecideTheGame_data();
    void typedEntriesDecideTheGame();
    void goKeyWhereverTheFocusIs_data();
    void goKeyWhereverTheFocusIs();
    void heldGoKeyDrawsOnEveryRepeat();
    void refusalShowsAnErrorBox_data();
    void refusalShowsAnErrorBox();
    void unwritableLogKeepsTheGameForTheNextPress_data();
    void unwritableLogKeepsTheGameForTheNextPress();
};

void EndToEndGame::aGameIsLoggedBesideTheProgram()
{
    RunningProgram program;
    const QByteArray earlierRun = "5, 3, 10:00:00 AM,1/2/2001\r\n";
    {
        // The inner block closes the file, and so flushes it, before the program starts and can
        // read or append to it.
        QFile log(program.logPath());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(earlierRun);
    }
    QVERIFY(program.start());
    const QImage atRest = program.grab();
    QVERIFY2(!showsPicture(atRest, at::entryStrip), "the entries show at start-up");
    // The title's height is the yardstick for the drawn number further down. It must be positive,
    // since 0 or -1 would let nearly any ink pass as larger.
    const int titleHeight = inkHeight(atRest, at::bigNumber, numberInk);
    QVERIFY(titleHeight > 0);

    // The first press hides the entries and shows the ticket in larger type.
    QVERIFY(program.press(u"F2"_s));
    QTRY_VERIFY_WITH_TIMEOUT(showsPicture(program.grab(), at::entryStrip), patience);
    // With a title 20 pixels tall, the number has to stand taller than 30.
    QTRY_VERIFY2_WITH_TIMEOUT(inkHeight(program.grab(), at::bigNumber, numberInk) > titleHeight * 3 / 2,
                              "the drawn number stands taller than the title at rest", patience);

    // These four presses and the five below bring the draws to ten, the number of tickets expected
    // in the log. The eleventh press closes the game, and the clock is read just before it and
    // again once the line is there, so the logged time must lie between the two.
    QVERIFY(program.press(u"F2"_s, 4));
    saveScreenshot(program.grab(), u"mid-game.png"_s);
    QVERIFY(program.press(u"F2"_s, 5));
    const QDateTime beforeClose = QDateTime::currentDateTime();
    QVERIFY(program.press(u"F2"_s));
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 2, patience);
    const QDateTime afterClose = QDateTime::currentDateTime();

    const QByteArray log = program.log();
    QVERIFY2(log.startsWith(earlierRun), "the earlier run's line is kept as it was");
    // Index 0 is the line written before the start, so this run's first game is at index 1.
    const LoggedGame game = loggedGames(log)->at(1);
    QCOMPARE(game.tickets.size(), 10);
    QVERIFY2(distinctWithin(game.tickets, 1, 100), qPrintable(describe(game.tickets)));
    QVERIFY2(timesBetween(beforeClose, afterClose, u"h:mm:ss AP"_s).contains(game.time), qPrintable(game.time));
    QVERIFY2(datesBetween(beforeClose, afterClose, u"M/d/yyyy"_s).contains(game.date), qPrintable(game.date));
    QVERIFY2(!QFile::exists(QDir(program.workingFolder()).filePath(u"Games.dat"_s)),
             "the log goes beside the program, not into the working directory");

    // Closed: the entries and the title come back, the prize count is 0, and
    // a further press changes nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!showsPicture(program.grab(), at::entryStrip), patience);
    const QRect title(60, 16, 380, 227); // the big label, clear of the buttons and boxes
    QTRY_VERIFY_WITH_TIMEOUT(samePixels(program.grab(), title, atRest, title), patience);
    // An entry that could not be read turns into "(nothing)", which fails the comparison and shows
    // in its message.
    QCOMPARE(program.entryText(at::prizes).value_or(u"(nothing)"_s), u"0"_s);
    QVERIFY(program.press(u"F2"_s));
    QCOMPARE(program.entryText(at::prizes).value_or(u"(nothing)"_s), u"0"_s);
    QCOMPARE(program.log(), log);
    QVERIFY(!program.hasMessageBox());

    // A second game in the same run goes on the next line.
    QVERIFY(program.enter(at::prizes, u"3"_s));
    QVERIFY(program.press(u"F2"_s, 4));
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 3, patience);
    QVERIFY(program.log().startsWith(log));
    const LoggedGame second = loggedGames(program.log())->at(2);
    QCOMPARE(second.tickets.size(), 3);
    QVERIFY2(distinctWithin(second.tickets, 1, 100), qPrintable(describe(second.tickets)));
}

void EndToEndGame::typedEntriesDecideTheGame_data()
{
    // first, last and prizes are typed as they stand; drawn, lowest and highest are the numbers
    // the program must make of them in that locale.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("prizes");
    QTest::addColumn<int>("drawn");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");
    QTest::addColumn<QString>("timeFormat");
    QTest::addColumn<QString>("dateFormat");

    const QString us = u"en_US.UTF-8"_s;
    const QString usTime = u"h:mm:ss AP"_s;
    const QString usDate = u"M/d/yyyy"_s;
    // From -5 to 5 there are 11 tickets, zero included, so 10 prizes leave one undrawn.
    QTest::newRow("negative tickets around zero")
        << us << u"-5"_s << u"5"_s << u"10"_s << 10 << -5 << 5 << usTime << usDate;
    // The largest count that is accepted: 100 prizes for these 100 tickets are refused in
    // refusalShowsAnErrorBox.
    QTest::newRow("all but one of 100 tickets")
        << us << u"1"_s << u"100"_s << u"99"_s << 99 << 1 << 100 << usTime << usDate;
    // This row and the next belong together, as halves go to the even number. Rounding up would
    // give 3 and 4, and cutting off the fraction 2 and 3, so either row alone would let one of
    // these mistakes through.
    QTest::newRow("2.5 prizes are 2") << us << u"1"_s << u"10"_s << u"2.5"_s << 2 << 1 << 10 << usTime << usDate;
    QTest::newRow("3.5 prizes are 4") << us << u"1"_s << u"10"_s << u"3.5"_s << 4 << 1 << 10 << usTime << usDate;
    // In German the point groups thousands and the comma marks decimals, so the last ticket is
    // 1000 and the prize count 2.5, which rounds to 2.
    QTest::newRow("German desktop: decimal comma, German time and date")
        << u"de_DE.UTF-8"_s << u"1"_s << u"1.000"_s << u"2,5"_s << 2 << 1 << 1000 << u"HH:mm:ss"_s << u"dd.MM.yyyy"_s;
}

void EndToEndGame::typedEntriesDecideTheGame()
{
    QFETCH(QString, locale);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, prizes);
    QFETCH(int, drawn);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    QFETCH(QString, timeFormat);
    QFETCH(QString, dateFormat);

    RunningProgram program(locale);
    QVERIFY(program.start());
    QVERIFY(program.enter(at::firstTicket, first));
    QVERIFY(program.enter(at::lastTicket, last));
    QVERIFY(program.enter(at::prizes, prizes));

    const QDateTime beforeClose = QDateTime::currentDateTime();
    // If the program wanted more tickets than drawn, the game would still be open and the wait
    // below would run out. If it wanted fewer, the ticket count in the log would give it away.
    QVERIFY(program.press(u"F2"_s, drawn + 1));
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 1, patience);
    const QDateTime afterClose = QDateTime::currentDateTime();

    const LoggedGame game = loggedGames(program.log())->first();
    QCOMPARE(game.tickets.size(), drawn);
    QVERIFY2(distinctWithin(game.tickets, lowest, highest), qPrintable(describe(game.tickets)));
    QVERIFY2(timesBetween(beforeClose, afterClose, timeFormat).contains(game.time), qPrintable(game.time));
    QVERIFY2(datesBetween(beforeClose, afterClose, dateFormat).contains(game.date), qPrintable(game.date));

    // The ticket entries come back holding what the operator typed.
    QCOMPARE(program.entryText(at::firstTicket).value_or(u"(nothing)"_s), first);
    QCOMPARE(program.entryText(at::lastTicket).value_or(u"(nothing)"_s), last);
}

void EndToEndGame::goKeyWhereverTheFocusIs_data()
{
    // focusIn is the box clicked before the key is pressed, and text is what that box holds at
    // start-up and must still hold afterwards.
    QTest::addColumn<QRect>("focusIn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");

    QTest::newRow("F2 in First Ticket") << at::firstTicket << u"F2"_s << u"1"_s;
    QTest::newRow("Shift+F2 in Last Ticket") << at::lastTicket << u"shift+F2"_s << u"100"_s;
    QTest::newRow("Ctrl+F2 in First Ticket") << at::firstTicket << u"ctrl+F2"_s << u"1"_s;
    QTest::newRow("Alt+F2 in Last Ticket") << at::lastTicket << u"alt+F2"_s << u"100"_s;
}

void EndToEndGame::goKeyWhereverTheFocusIs()
{
    QFETCH(QRect, focusIn);
    QFETCH(QString, key);
    QFETCH(QString, text);

    RunningProgram program;
    QVERIFY(program.start());
    QVERIFY(program.enter(at::prizes, u"1"_s));
    // The click comes after the prize count is entered, so the focus is in the box under test when
    // the key arrives. With one prize, the first press draws and the second closes.
    QVERIFY(program.click(focusIn.center()));
    QVERIFY(program.press(key, 2));
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 1, patience);
    QCOMPARE(loggedGames(program.log())->first().tickets.size(), 1);
    // The key went on to the text box, which typed nothing.
    QCOMPARE(program.entryText(focusIn).value_or(u"(nothing)"_s), text);
}

void EndToEndGame::heldGoKeyDrawsOnEveryRepeat()
{
    RunningProgram program;
    QVERIFY(program.start());
    QVERIFY(program.enter(at::prizes, u"5"_s));

    // The presses come from the keyboard's own repeat: five draws and a close have to follow from
    // this one hold, and the log tells when they have.
    QVERIFY(program.hold(u"F2"_s));
    // A key left down would go on repeating into the next test.
    auto letGo = qScopeGuard([&program] { (void)program.release(u"F2"_s); });
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 1, patience);
    // A failed wait returns early and leaves the release to the guard, which ignores its result.
    // Here the guard is called off so that the key is released once, with the result checked.
    letGo.dismiss();
    QVERIFY(program.release(u"F2"_s));

    // Repeats after the close found no prize count and no game to close again.
    QCOMPARE(program.entryText(at::prizes).value_or(u"(nothing)"_s), u"0"_s);
    QCOMPARE(gamesLogged(program), 1);
    QCOMPARE(loggedGames(program.log())->first().tickets.size(), 5);
}

void EndToEndGame::refusalShowsAnErrorBox_data()
{
    // The message is compared as a whole, so the texts below must match the program's letter for
    // letter.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("prizes");
    QTest::addColumn<QString>("message");

    QTest::newRow("tickets backwards") << u"100"_s << u"1"_s << u"10"_s << u"TICKETS ARE BACKWARDS"_s;
    QTest::newRow("as many prizes as tickets") << u"1"_s << u"100"_s << u"100"_s << u"TO MANY PRIZES"_s;
    QTest::newRow("prizes not a number") << u"1"_s << u"100"_s << u"lots"_s << refusal::badPrizes;
}

void EndToEndGame::refusalShowsAnErrorBox()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, prizes);
    QFETCH(QString, message);

    RunningProgram program;
    QVERIFY(program.start());
    QVERIFY(program.enter(at::firstTicket, first));
    QVERIFY(program.enter(at::lastTicket, last));
    QVERIFY(program.enter(at::prizes, prizes));
    QVERIFY(program.press(u"F2"_s));

    // A box titled exactly "ERROR", with the red critical icon.
    QTRY_VERIFY_WITH_TIMEOUT(program.hasMessageBox(), patience);
    const QImage boxShot = program.grabMessageBox();
    // redPixels gives -1 for a shot that could not be taken, so a failed grab fails here as well.
    QVERIFY2(redPixels(boxShot, boxShot.rect()) > 50, "the box shows the red critical icon");
    QCOMPARE(program.messageBoxText().value_or(u"(nothing)"_s), message);
    QVERIFY(program.dismissMessageBox());

    // Nothing was drawn and nothing logged.
    QVERIFY2(!showsPicture(program.grab(), at::entryStrip), "the entries still show");
    // This test puts no log beside the program beforehand, so a file here would mean that the
    // refused press had written one.
    QVERIFY(!QFile::exists(program.logPath()));

    // Once the entries are put right the same window plays a game.
    QVERIFY(program.enter(at::firstTicket, u"1"_s));
    QVERIFY(program.enter(at::lastTicket, u"100"_s));
    QVERIFY(program.enter(at::prizes, u"2"_s));
    QVERIFY(program.press(u"F2"_s, 3));
    QTRY_COMPARE_WITH_TIMEOUT(gamesLogged(program), 1, patience);
    QCOMPARE(loggedGames(program.log())->first().tickets.size(), 2);
}

void EndToEndGame::unwritableLogKeepsTheGameForTheNextPress_data()
{
    // linkToDevice chooses what stands in the place of Games.dat, and answer chooses how the error
    // box is answered and so which branch runs below.
    QTest::addColumn<bool>("linkToDevice");
    QTest::addColumn<QString>("answer");

    QTest::newRow("a folder named Games.dat, cancel") << false << u"cancel"_s;
    QTest::newRow("Games.dat a link to /dev/full, no regular file, cancel") << true << u"cancel"_s;
    QTest::newRow("a folder named Games.dat, retry once it is gone") << false << u"retry"_s;
    QTest::newRow("Games.dat a link to /dev/full, no regular file, save as an existing file") << true << u"save as"_s;
}

void EndToEndGame::unwritableLogKeepsTheGameForTheNextPress()
{
    QFETCH(bool, linkToDevice);
    QFETCH(QString, answer);

    // Both refuse the write even to root, which CI runs as.
    RunningProgram program;
    // The two obstacles differ in kind: a folder cannot be opened for writing at all, while
    // /dev/full can be opened but reports a full disk when written to.
    if (linkToDevice)
        QVERIFY(QFile::link(u"/dev/full"_s, program.logPath()));
    else
        QVERIFY(QDir(program.folder()).mkdir(u"Games.dat"_s));
    // Removing the link leaves the device it points to alone. Both calls report whether they
    // worked, so the callers can verify that the name is free.
    const auto clearTheWay = [&] {
        return linkToDevice ? QFile::remove(program.logPath()) : QDir(program.folder()).rmdir(u"Games.dat"_s);
    };
    QVERIFY(program.start());
    QVERIFY(program.enter(at::prizes, u"2"_s));
    QVERIFY(program.press(u"F2"_s, 3));

    QTRY_VERIFY_WITH_TIMEOUT(program.hasMessageBox(), patience);
    const QString text = program.messageBoxText().value_or(u"(nothing)"_s);
    // The folder is resolved first and the file name added by hand, because resolving the whole
    // path would follow the link and end at /dev/full.
    const QString logPath = QDir(program.folder()).canonicalPath() + u"/Games.dat"_s;
    QVERIFY2(text.contains(logPath), qPrintable(text));

    // The file the game is appended to instead, with an earlier game in it.
    const QString elsewhere = QDir(program.workingFolder()).filePath(u"elsewhere.dat"_s);
    const QByteArray earlier = "12, 7, 9:00:00 AM,7/8/2013\r\n";
    // Reads whichever file the game should end up in. A file that cannot be opened reads as empty,
    // so the waits below can poll before it exists.
    const auto logged = [&] {
        QFile file(answer == u"save as" ? elsewhere : program.logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The obstacle has to go before the box is answered, or the retry would run into it again.
    if (answer == u"retry") {
        // Retry, Enter's button, writes again at once.
        QVERIFY(clearTheWay());
        QVERIFY(program.dismissMessageBox());
    } else if (answer == u"save as") {
        QFile file(elsewhere);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        file.close();
        QVERIFY(program.dismissMessageBox(u"alt+a"_s));
        QVERIFY(program.answerFileDialog(u"Save the game to"_s, elsewhere));
        // The old line at the start shows that the file was added to and not replaced, and the
        // greater size shows that something new arrived. The link is removed only after that,
        // which leaves the name free for the check at the end that no Games.dat appears there.
        QTRY_VERIFY_WITH_TIMEOUT(logged().startsWith(earlier) && logged().size() > earlier.size(), patience);
        QVERIFY(clearTheWay());
    } else {
        // Cancel, Escape's button, leaves the game waiting; with the way
        // cleared the next press logs it.
        QVERIFY(program.dismissMessageBox(u"Escape"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!showsPicture(program.grab(), at::entryStrip), patience);
        QVERIFY(clearTheWay());
        // A single press is enough: the waiting game already has its two tickets and needs no new
        // draw.
        QVERIFY(program.press(u"F2"_s));
    }
    // The save-as file holds the earlier game and this one, the other answers just this one. An
    // unreadable log counts as 0 games, so the wait goes on.
    QTRY_COMPARE_WITH_TIMEOUT(loggedGames(logged()).value_or(QList<LoggedGame>()).size(), answer == u"save as" ? 2 : 1,
                              patience);
    const QByteArray log = logged();
    QCOMPARE(loggedGames(log)->last().tickets.size(), 2);

    // Logged once: a further press changes nothing, here or beside the program.
    QVERIFY(program.press(u"F2"_s));
    QCOMPARE(program.entryText(at::prizes).value_or(u"(nothing)"_s), u"0"_s);
    QCOMPARE(logged(), log);
    if (answer == u"save as")
        QVERIFY(!QFile::exists(program.logPath()));
    QVERIFY(!program.hasMessageBox());
}

// Supplies main with the application object that grabScreen needs to find the primary screen.
QTEST_MAIN(EndToEndGame)
#include "tst_e2e_game.moc"
