// SPDX-License-Identifier: MIT

// The real program ended from outside: by the signals a system or a terminal
// sends, and by another program destroying its window. A closed game the log
// has not taken is kept as at Exit, or its line is on standard error.
#include "logged_games.h"
#include "running_program.h"

#include <QDir>
#include <QTest>

#include <csignal>

using namespace quillmere::e2e;
using namespace Qt::StringLiterals;

class EndToEndWaysOut : public QObject
{
    Q_OBJECT

private slots:
    void endedFromOutside_data();
    void endedFromOutside();
};

void EndToEndWaysOut::endedFromOutside_data()
{
    QTest::addColumn<QString>("way");
    // "playing" a game in progress; "waiting" a closed game whose box was
    // cancelled; "box up" the same game with its box still showing.
    QTest::addColumn<QString>("game");
    QTest::addColumn<bool>("logWorksAgain");

    QTest::newRow("SIGTERM, a game in progress ends unlogged") << u"SIGTERM"_s << u"playing"_s << false;
    QTest::newRow("SIGTERM, a waiting game the log takes now") << u"SIGTERM"_s << u"waiting"_s << true;
    QTest::newRow("SIGHUP, a waiting game the log still refuses") << u"SIGHUP"_s << u"waiting"_s << false;
    QTest::newRow("SIGINT with the box up, the log still refuses") << u"SIGINT"_s << u"box up"_s << false;
    QTest::newRow("window destroyed, a game in progress") << u"window destroyed"_s << u"playing"_s << false;
    QTest::newRow("window destroyed, a waiting game the log takes now")
        << u"window destroyed"_s << u"waiting"_s << true;
}

void EndToEndWaysOut::endedFromOutside()
{
    QFETCH(QString, way);
    QFETCH(QString, game);
    QFETCH(bool, logWorksAgain);

    // A folder named Games.dat refuses the log even to root, which CI runs as.
    RunningProgram program;
    QVERIFY(QDir(program.folder()).mkdir(u"Games.dat"_s));
    QVERIFY(program.start());
    QVERIFY(program.enter(at::prizes, u"2"_s));
    QVERIFY(program.press(u"F2"_s, game == u"playing" ? 2 : 3));
    if (game != u"playing") {
        QTRY_VERIFY_WITH_TIMEOUT(program.hasMessageBox(), patience);
        if (game == u"waiting")
            QVERIFY(program.dismissMessageBox(u"Escape"_s));
    }
    if (logWorksAgain)
        QVERIFY(QDir(program.folder()).rmdir(u"Games.dat"_s));

    if (way == u"window destroyed")
        QVERIFY(program.destroyWindow());
    else
        QVERIFY(program.sendSignal(way == u"SIGTERM" ? SIGTERM : way == u"SIGHUP" ? SIGHUP : SIGINT));

    const bool lost = game != u"playing" && !logWorksAgain;
    QCOMPARE(program.waitForExitCode(), std::optional<int>(lost ? 1 : 0));
    const QByteArray output = program.output();
    const QByteArray lead = "its line:\n";
    const qsizetype line = output.indexOf(lead);
    QCOMPARE(line >= 0, lost);
    if (lost) {
        // The line, CR LF and all; a sanitizer's report may follow it.
        const qsizetype start = line + lead.size();
        const QByteArray lineOnStandardError = output.mid(start, output.indexOf('\n', start) + 1 - start);
        const std::optional<QList<LoggedGame>> onStandardError = loggedGames(lineOnStandardError);
        QVERIFY2(onStandardError && onStandardError->size() == 1, output.constData());
        QCOMPARE(onStandardError->first().tickets.size(), 2);
    }
    if (logWorksAgain) {
        const std::optional<QList<LoggedGame>> logged = loggedGames(program.log());
        QVERIFY(logged && logged->size() == 1);
        QCOMPARE(logged->first().tickets.size(), 2);
    } else {
        QVERIFY(program.log().isEmpty());
    }
}

QTEST_MAIN(EndToEndWaysOut)
#include "tst_e2e_ways_out.moc"
