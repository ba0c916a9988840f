// SPDX-License-Identifier: MIT

#include "fake_clock.h"
#include "log/game_log.h"
#include "platform/paths.h"
#include "window_rig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <set>

using namespace quillmere;
using namespace Qt::StringLiterals;

class GoAction : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

    QString text(const QString &name) const
    {
        if (auto *box = rig->control<QLineEdit>(name))
            return box->text();
        if (auto *button = rig->control<QPushButton>(name))
            return button->text();
        return rig->control<QLabel>(name)->text();
    }
    void enter(const EntryTexts &entries) { rig->enter(entries); }
    void pressGo() { QTest::mouseClick(rig->control(u"cmdRun"_s), Qt::LeftButton); }
    QByteArray log() const
    {
        QFile file(rig->logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool entriesVisible() const
    {
        const QStringList hideGroup{u"txtPrizes"_s, u"txtFirst"_s, u"txtLast"_s,
                                    u"Label3"_s,    u"lblFirst"_s, u"lblLast"_s};
        int visible = 0;
        for (const QString &name : hideGroup)
            visible += rig->control(name)->isVisible();
        [&] { QVERIFY2(visible == 0 || visible == hideGroup.size(), "the entries show or hide together"); }();
        return visible > 0;
    }
    double numberSize() const { return rig->control(u"lblCurrentNumber"_s)->font().pointSizeF(); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<testing::WindowRig>();
        QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    }

    void cleanup() { rig.reset(); }

    void defaultsGameEndToEnd()
    {
        std::set<qint16> seen;
        QString expectedList;
        for (int prize = 1; prize <= 10; ++prize) {
            pressGo();
            const qint16 ticket = rig->window->currentNumber;
            QVERIFY(ticket >= 1 && ticket <= 100);
            QVERIFY2(seen.insert(ticket).second, "a ticket came up twice");
            expectedList.prepend(QString::number(ticket) + u", "_s);
            QCOMPARE(text(u"cmdRun"_s), QString::number(prize));
            QCOMPARE(text(u"lblCurrentNumber"_s), QString::number(ticket));
            QCOMPARE(text(u"lblDrawn"_s), expectedList);
            QCOMPARE(numberSize(), 150.0);
            QVERIFY(!entriesVisible());
            QVERIFY(rig->control<QLineEdit>(u"txtPrizes"_s)->isReadOnly());
        }
        QVERIFY(!QFile::exists(rig->logPath()));

        pressGo();
        QVERIFY(entriesVisible());
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QCOMPARE(text(u"txtPrizes"_s), u"0"_s);
        QVERIFY(!rig->control<QLineEdit>(u"txtPrizes"_s)->isReadOnly());
        QCOMPARE(numberSize(), 72.0);
        QCOMPARE(text(u"lblCurrentNumber"_s), u"Quillmere"_s);
        QCOMPARE(text(u"lblDrawn"_s), expectedList); // the finished game stays in view
        QCOMPARE(log(), expectedList.toUtf8() + testing::loggedAt);
        QVERIFY(rig->runtime.messages.empty());

        pressGo(); // closed: nothing more happens
        QCOMPARE(log(), expectedList.toUtf8() + testing::loggedAt);
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prizes");
        QTest::addColumn<QString>("message");

        QTest::newRow("backwards") << u"100"_s << u"1"_s << u"10"_s << u"TICKETS ARE BACKWARDS"_s;
        QTest::newRow("first equals last") << u"7"_s << u"7"_s << u"1"_s << u"TO MANY PRIZES"_s;
        QTest::newRow("100 of 100") << u"1"_s << u"100"_s << u"100"_s << u"TO MANY PRIZES"_s;
        QTest::newRow("prizes not a number")
            << u"1"_s << u"100"_s << u"lots"_s << u"PRIZES MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("first empty") << QString() << u"100"_s << u"10"_s
                                     << u"FIRST TICKET MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("last out of range")
            << u"1"_s << u"99999"_s << u"10"_s << u"LAST TICKET MUST BE A NUMBER FROM -32768 TO 32767"_s;
        QTest::newRow("range too large") << u"-20000"_s << u"20000"_s << u"10"_s
                                         << u"TOO MANY TICKETS: LAST TICKET MINUS FIRST TICKET MUST BE AT MOST 32766"_s;
    }

    void refusals()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prizes);
        QFETCH(QString, message);

        enter({.first = first, .last = last, .prizes = prizes});
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 1u);
        QCOMPARE(rig->runtime.messages.front().text, message);
        QCOMPARE(rig->runtime.messages.front().title, u"ERROR"_s);
        QCOMPARE(text(u"cmdRun"_s), u"GO"_s);
        QCOMPARE(text(u"lblCurrentNumber"_s), u"Quillmere"_s);
        QCOMPARE(text(u"lblDrawn"_s), QString());
        QCOMPARE(text(u"txtPrizes"_s), prizes);
        QVERIFY(entriesVisible());
        QCOMPARE(numberSize(), 72.0);
    }

    void zeroPrizesBeforeAnyGameClosesAnEmptyGame()
    {
        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"0"_s});
        pressGo();
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QVERIFY(!QFile::exists(rig->logPath()));
        QVERIFY(rig->window->game().gameClosed());
    }

    void closeAfterARefusalLogsNothingTwice_data()
    {
        QTest::addColumn<QString>("prizes");
        QTest::newRow("prize count 0") << u"0"_s;
        QTest::newRow("prize count 0.5, rounded to 0") << u"0.5"_s;
    }

    void closeAfterARefusalLogsNothingTwice()
    {
        QFETCH(QString, prizes);

        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"2"_s});
        pressGo();
        pressGo();
        pressGo(); // closes and logs
        const QByteArray line = log();
        QVERIFY(!line.isEmpty());
        const QString list = text(u"lblDrawn"_s);

        enter({.first = u"100"_s, .last = u"1"_s, .prizes = u"5"_s});
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 1u);
        QVERIFY(!rig->window->game().gameClosed());
        rig->control<QLineEdit>(u"txtPrizes"_s)->setText(prizes);
        pressGo();

        // The close itself runs again; only the log is left alone.
        QCOMPARE(log(), line);
        QCOMPARE(text(u"txtPrizes"_s), u"0"_s);
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QCOMPARE(text(u"lblDrawn"_s), list);
        QVERIFY(entriesVisible());
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(rig->runtime.messages.size(), 1u);

        // The next game is logged as usual.
        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"1"_s});
        pressGo();
        pressGo();
        QCOMPARE(log(), line + text(u"lblDrawn"_s).toUtf8() + testing::loggedAt);
    }

    void aGameTheLogCannotTakeIsKeptUntilItCan()
    {
        QVERIFY(rig->blockLog());
        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"3"_s});
        for (int i = 0; i < 4; ++i)
            pressGo();

        QCOMPARE(rig->runtime.messages.size(), 1u);
        QCOMPARE(rig->runtime.messages.front().title, u"ERROR"_s);
        QVERIFY(rig->runtime.messages.front().text.contains(QDir::toNativeSeparators(rig->logPath())));
        QVERIFY(rig->runtime.messages.front().text.contains(u"PRESS GO AGAIN"_s));
        QVERIFY(!rig->window->game().gameClosed());
        const QString list = text(u"lblDrawn"_s);

        // A new game asked for meanwhile does not push the unlogged one aside,
        // and the prize count typed for it stays.
        enter({.first = u"1"_s, .last = u"50"_s, .prizes = u"5"_s});
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QCOMPARE(text(u"lblDrawn"_s), list);
        QCOMPARE(text(u"cmdRun"_s), u"Start"_s);
        QCOMPARE(text(u"txtPrizes"_s), u"5"_s);

        QVERIFY(rig->unblockLog());
        pressGo(); // retries the close
        QCOMPARE(log(), list.toUtf8() + testing::loggedAt);
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(text(u"txtPrizes"_s), u"5"_s);

        pressGo(); // the new game, with the count typed while the old one waited
        QCOMPARE(text(u"cmdRun"_s), u"1"_s);
        QVERIFY(!entriesVisible());
    }

    void failedWriteChoices_data()
    {
        QTest::addColumn<QList<FailedLogWriteChoice>>("answers");
        // Files the Save As dialog returns, in the rig's folder; "" is a cancelled dialog.
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("unblockAtFirstBox");
        // Where the game ends up, in the rig's folder; "" when it still waits.
        QTest::addColumn<QString>("loggedIn");
        QTest::addColumn<int>("boxes");

        using C = FailedLogWriteChoice;
        QTest::newRow("retry once the way is clear") << QList{C::Retry} << QStringList() << true << u"Games.dat"_s << 1;
        QTest::newRow("retry into the same fault, then cancel")
            << QList{C::Retry, C::Retry} << QStringList() << false << QString() << 3;
        QTest::newRow("save as another file")
            << QList{C::SaveAs} << QStringList{u"elsewhere.dat"_s} << false << u"elsewhere.dat"_s << 1;
        QTest::newRow("save as a file that cannot be written, then retry it, then another")
            << QList{C::SaveAs, C::Retry, C::SaveAs} << QStringList{u"missing/log.dat"_s, u"kept.dat"_s} << false
            << u"kept.dat"_s << 3;
        QTest::newRow("save as, dialog cancelled, then cancel")
            << QList{C::SaveAs} << QStringList{QString()} << false << QString() << 2;
        QTest::newRow("cancel") << QList<C>() << QStringList() << false << QString() << 1;
    }

    // What the operator picks in the ERROR box after a failed write.
    void failedWriteChoices()
    {
        QFETCH(QList<FailedLogWriteChoice>, answers);
        QFETCH(QStringList, chosen);
        QFETCH(bool, unblockAtFirstBox);
        QFETCH(QString, loggedIn);
        QFETCH(int, boxes);

        const QByteArray earlier = "12, 7, 9:00:00 AM,7/8/2013\r\n";
        QFile kept(rig->folder.filePath(u"kept.dat"_s));
        QVERIFY(kept.open(QIODevice::WriteOnly) && kept.write(earlier) == earlier.size());
        kept.close();
        QVERIFY(rig->blockLog());
        rig->runtime.failedWriteAnswers.assign(answers.begin(), answers.end());
        for (const QString &file : chosen)
            rig->runtime.chosenLogFiles.push_back(file.isEmpty() ? file : rig->folder.filePath(file));
        if (unblockAtFirstBox)
            rig->runtime.onMessage = [this] { QDir(rig->folder.path()).rmdir(u"Games.dat"_s); };

        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"2"_s});
        for (int i = 0; i < 3; ++i)
            pressGo();
        const QString list = text(u"lblDrawn"_s);
        const QByteArray line = list.toUtf8() + testing::loggedAt;

        QCOMPARE(int(rig->runtime.messages.size()), boxes);
        for (const auto &box : rig->runtime.messages)
            QCOMPARE(box.title, u"ERROR"_s);
        // Each box names the file its write failed on.
        if (chosen.size() > 1)
            QVERIFY(rig->runtime.messages[1].text.contains(QDir::toNativeSeparators(rig->folder.filePath(chosen[0]))));
        // The dialog starts at the file that failed.
        if (!rig->runtime.suggestedLogFiles.empty())
            QCOMPARE(rig->runtime.suggestedLogFiles.front(), QDir::toNativeSeparators(rig->logPath()));
        QCOMPARE(rig->window->game().gameClosed(), !loggedIn.isEmpty());
        QCOMPARE(text(u"txtPrizes"_s), u"0"_s);
        if (loggedIn.isEmpty())
            return;
        QFile file(rig->folder.filePath(loggedIn));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), loggedIn == u"kept.dat" ? earlier + line : line);

        pressGo(); // closed: nothing more, nowhere
        QCOMPARE(int(rig->runtime.messages.size()), boxes);
    }

    void endingWithAGameWaitingForTheLog_data()
    {
        QTest::addColumn<QString>("way");
        // What stands when the program is asked to end: "playing" a game in
        // progress, "waiting" a closed game the log could not take.
        QTest::addColumn<QString>("game");
        QTest::addColumn<bool>("logWorksAgain");
        QTest::addColumn<QList<FailedLogWriteChoice>>("answers");
        QTest::addColumn<bool>("ends");

        using C = FailedLogWriteChoice;
        for (const QString &way : {u"Exit button"_s, u"Alt+X"_s, u"close event"_s}) {
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", qPrintable(way), what);
            };
            row("a game in progress ends unlogged") << way << u"playing"_s << false << QList<C>() << true;
            row("the last try logs the game") << way << u"waiting"_s << true << QList<C>() << true;
            row("the log still fails, cancel") << way << u"waiting"_s << false << QList{C::Cancel} << false;
            row("the log still fails, exit anyway") << way << u"waiting"_s << false << QList{C::EndAnyway} << true;
            row("the log still fails, retry, then exit anyway")
                << way << u"waiting"_s << false << QList{C::Retry, C::EndAnyway} << true;
        }
    }

    // A closed game that waits for the log was promised to be kept: ending the
    // program tries the log once more and then asks, offering to end anyway.
    void endingWithAGameWaitingForTheLog()
    {
        QFETCH(QString, way);
        QFETCH(QString, game);
        QFETCH(bool, logWorksAgain);
        QFETCH(QList<FailedLogWriteChoice>, answers);
        QFETCH(bool, ends);

        QVERIFY(rig->blockLog());
        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"2"_s});
        pressGo();
        pressGo();
        if (game == u"waiting") {
            pressGo(); // the close, whose write fails; the box is cancelled
            QCOMPARE(rig->runtime.messages.size(), 1u);
            QVERIFY(!rig->runtime.messages.front().offersEnding);
        }
        const QString list = text(u"lblDrawn"_s);
        if (logWorksAgain)
            QVERIFY(rig->unblockLog());
        rig->runtime.failedWriteAnswers.assign(answers.begin(), answers.end());
        const std::size_t boxesBefore = rig->runtime.messages.size();

        if (way == u"Exit button")
            QTest::mouseClick(rig->control(u"cmdExit"_s), Qt::LeftButton);
        else if (way == u"Alt+X")
            QTest::keyClick(rig->window.get(), Qt::Key_X, Qt::AltModifier);
        else
            rig->window->close();

        if (ends)
            QTRY_VERIFY(!rig->window->isVisible());
        else
            QTRY_COMPARE(rig->runtime.messages.size(), boxesBefore + answers.size());
        QCOMPARE(rig->runtime.messages.size(), boxesBefore + answers.size());
        for (std::size_t box = boxesBefore; box < rig->runtime.messages.size(); ++box) {
            const testing::FakeRuntime::Message &message = rig->runtime.messages[box];
            QVERIFY(message.offersEnding);
            QVERIFY2(message.text.contains(u"LOSES THE GAME"_s), qPrintable(message.text));
        }
        QCOMPARE(rig->window->isVisible(), !ends);
        if (logWorksAgain)
            QCOMPARE(log(), list.toUtf8() + testing::loggedAt);
        QCOMPARE(rig->window->game().awaitsLog(), game == u"waiting" && !logWorksAgain);
    }

    // The log's place is worked out at every close: a program folder renamed
    // under the running program (which then reports a path that is gone) sends
    // the game to the data folder, and the folder reported next is used again.
    void theLogFollowsTheProgramFolder()
    {
        const QString moved = rig->folder.filePath(u"moved"_s);
        QVERIFY(QDir().mkpath(moved));
        const QString gone = rig->folder.filePath(u"gone"_s);
        const QString dataLog = displayPath(gameLogPath(rig->runtime.data));
        rig->runtime.folder = nativePath(gone);

        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"1"_s});
        pressGo();
        pressGo();
        const QByteArray first = text(u"lblDrawn"_s).toUtf8() + testing::loggedAt;
        QVERIFY(rig->runtime.messages.empty());
        QFile data(dataLog);
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(data.readAll(), first);
        QVERIFY(!QFileInfo::exists(gone));

        rig->runtime.folder = nativePath(moved);
        enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"1"_s});
        pressGo();
        pressGo();
        QFile beside(moved + u"/Games.dat"_s);
        QVERIFY(beside.open(QIODevice::ReadOnly));
        QCOMPARE(beside.readAll(), text(u"lblDrawn"_s).toUtf8() + testing::loggedAt);
        data.seek(0);
        QCOMPARE(data.readAll(), first);
    }

    void rndNumPicksFromTheRange()
    {
        // The smallest value above zero, since zero is discarded at span 10.
        rig->runtime.generator.script({0x1p-24f, 0x1.fffffep-1f});
        QCOMPARE(rig->window->RndNum(qint16(20), qint16(11)), qint16(11));
        QCOMPARE(rig->window->RndNum(qint16(20), qint16(11)), qint16(20));
    }
};

QTEST_MAIN(GoAction)
#include "tst_go_action.moc"
