// SPDX-License-Identifier: MIT

#include "platform/paths.h"
#include "window_rig.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace Qt::StringLiterals;

// The ways the program is ended from outside: a session's end, a signal, the
// window destroyed by another program. A closed game the log has not taken is
// kept as at Exit, and where no one can be asked, its line is handed back.
class WaysOut : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

    void pressGo() { QTest::mouseClick(rig->control(u"cmdRun"_s), Qt::LeftButton); }
    QString drawnList() const { return rig->control<QLabel>(u"lblDrawn"_s)->text(); }
    QByteArray log() const
    {
        QFile file(rig->logPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray loggedLine() const { return drawnList().toUtf8() + testing::loggedAt; }

    // Two prizes drawn, then: "playing" stops there; "waiting" closes the game
    // with the log blocked and the box cancelled, so the game waits for the log.
    void playUntil(const QString &game)
    {
        QVERIFY(rig->blockLog());
        rig->enter({.first = u"1"_s, .last = u"100"_s, .prizes = u"2"_s});
        pressGo();
        pressGo();
        if (game == u"waiting") {
            pressGo();
            QCOMPARE(rig->runtime.messages.size(), 1u);
            QVERIFY(rig->window->game().awaitsLog());
        }
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<testing::WindowRig>();
        QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    }

    void cleanup() { rig.reset(); }

    void endNoOneIsAskedAbout_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<bool>("logWorksAgain");

        QTest::newRow("a game in progress ends unlogged, as at Exit") << u"playing"_s << false;
        QTest::newRow("a waiting game: the last try logs it") << u"waiting"_s << true;
        QTest::newRow("a waiting game the log still refuses: its line comes back") << u"waiting"_s << false;
    }

    void endNoOneIsAskedAbout()
    {
        QFETCH(QString, game);
        QFETCH(bool, logWorksAgain);

        playUntil(game);
        if (logWorksAgain)
            QVERIFY(rig->unblockLog());
        const std::size_t boxes = rig->runtime.messages.size();

        const std::optional<UnloggedGame> unlogged = rig->window->endUnasked();

        QCOMPARE(rig->runtime.messages.size(), boxes); // no one is asked
        const bool lost = game == u"waiting" && !logWorksAgain;
        QCOMPARE(unlogged.has_value(), lost);
        if (lost) {
            QCOMPARE(unlogged->line, QString::fromUtf8(loggedLine()));
            QCOMPARE(displayPath(unlogged->logPath), QDir::toNativeSeparators(rig->logPath()));
            QVERIFY2(!unlogged->error.isEmpty(), "the reason comes with the line");
        }
        if (logWorksAgain)
            QCOMPARE(log(), loggedLine());
        // The program ends from here: a close the quit brings asks nothing.
        rig->window->close();
        QVERIFY(!rig->window->isVisible());
        QCOMPARE(rig->runtime.messages.size(), boxes);
    }

    // A signal that comes while the box is up: the end's own try decides, and
    // the box's loop, left by the end, writes nothing more.
    void endWhileTheBoxIsUp_data()
    {
        QTest::addColumn<FailedLogWriteChoice>("boxGivesBack");
        QTest::addColumn<bool>("logWorksAgain");

        using C = FailedLogWriteChoice;
        QTest::newRow("box left as cancelled, the log works again") << C::Cancel << true;
        QTest::newRow("the file dialog left, the log works again") << C::SaveAs << true;
        QTest::newRow("box left as cancelled, the log still fails") << C::Cancel << false;
        QTest::newRow("box left as retried, the log still fails") << C::Retry << false;
    }

    void endWhileTheBoxIsUp()
    {
        QFETCH(FailedLogWriteChoice, boxGivesBack);
        QFETCH(bool, logWorksAgain);

        playUntil(u"playing"_s);
        std::optional<UnloggedGame> unlogged;
        bool ended = false;
        rig->runtime.failedWriteAnswers = {boxGivesBack};
        rig->runtime.onMessage = [&] {
            if (ended)
                return;
            ended = true;
            if (logWorksAgain)
                QVERIFY(rig->unblockLog());
            unlogged = rig->window->endUnasked();
        };
        pressGo(); // the close, whose write fails; the end comes while the box is up

        QVERIFY(ended);
        QCOMPARE(rig->runtime.messages.size(), 1u);
        QCOMPARE(unlogged.has_value(), !logWorksAgain);
        QCOMPARE(log(), logWorksAgain ? loggedLine() : QByteArray());
        QCOMPARE(rig->window->game().awaitsLog(), !logWorksAgain);
    }

    void sessionEnd_data()
    {
        QTest::addColumn<bool>("logWorksAgain");
        QTest::addColumn<QList<FailedLogWriteChoice>>("answers");
        QTest::addColumn<bool>("ends");

        using C = FailedLogWriteChoice;
        QTest::newRow("the last try logs the game") << true << QList<C>() << true;
        QTest::newRow("the log still fails, the operator keeps the game") << false << QList{C::Cancel} << false;
        QTest::newRow("the log still fails, exit anyway") << false << QList{C::EndAnyway} << true;
    }

    // A session that lets the program ask gets the operator's answer, as Exit
    // does; keeping the game keeps the program, and the session's end is called off.
    void sessionEnd()
    {
        QFETCH(bool, logWorksAgain);
        QFETCH(QList<FailedLogWriteChoice>, answers);
        QFETCH(bool, ends);

        playUntil(u"waiting"_s);
        if (logWorksAgain)
            QVERIFY(rig->unblockLog());
        rig->runtime.failedWriteAnswers.assign(answers.begin(), answers.end());

        QCOMPARE(rig->window->endForSession(), ends);

        QCOMPARE(rig->runtime.messages.size(), 1u + answers.size());
        for (std::size_t box = 1; box < rig->runtime.messages.size(); ++box)
            QVERIFY(rig->runtime.messages[box].offersEnding);
        if (logWorksAgain)
            QCOMPARE(log(), loggedLine());
        QCOMPARE(rig->window->game().awaitsLog(), !logWorksAgain);
        // Once the operator let the program end, the quit that follows asks nothing more.
        if (ends) {
            rig->window->close();
            QVERIFY(!rig->window->isVisible());
            QCOMPARE(rig->runtime.messages.size(), 1u + answers.size());
        }
    }

    void nativeWindowDestroyed_data()
    {
        QTest::addColumn<QString>("game");
        QTest::addColumn<QList<FailedLogWriteChoice>>("answers");
        QTest::addColumn<bool>("ends");

        using C = FailedLogWriteChoice;
        QTest::newRow("a game in progress: it closes") << u"playing"_s << QList<C>() << true;
        QTest::newRow("a waiting game kept: a new window shows it") << u"waiting"_s << QList{C::Cancel} << false;
        QTest::newRow("a waiting game given up: it closes") << u"waiting"_s << QList{C::EndAnyway} << true;
    }

    // Destroyed by another program, the window closes as its close button
    // closes it; when the operator keeps the game, it comes back on screen.
    void nativeWindowDestroyed()
    {
        QFETCH(QString, game);
        QFETCH(QList<FailedLogWriteChoice>, answers);
        QFETCH(bool, ends);

        playUntil(game);
        const QString list = drawnList();
        rig->runtime.failedWriteAnswers.assign(answers.begin(), answers.end());

        rig->window->nativeWindowDestroyed();

        QCOMPARE(rig->window->isVisible(), !ends);
        if (!ends) {
            QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
            QCOMPARE(drawnList(), list);
            QVERIFY(rig->window->game().awaitsLog());
        }
    }
};

QTEST_MAIN(WaysOut)
#include "tst_ways_out.moc"
