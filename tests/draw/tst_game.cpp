// SPDX-License-Identifier: MIT

#include "draw/game.h"
#include "scripted_random.h"

#include <QTest>

#include <set>

using namespace quillmere;
using namespace Qt::StringLiterals;
using Kind = PressOutcome::Kind;

// Plays whole games through press() with a scripted generator and checks what each press reports:
// a draw, a refusal, a close or nothing. A game draws one ticket per press until its prizes are
// used up, and the next press closes it. The close stays pending, and is reported again on each
// press, until markClosed() says the log has taken the game. The generator is shared by the tests
// as a member and replaced before each one, so scripts and reseed counts do not carry over.
class GameTest : public QObject
{
    Q_OBJECT

    testing::ScriptedRandom random;

    // Presses until the game closes; returns the tickets drawn, in order.
    std::vector<qint16> playToClose(Game &game, const EntryTexts &entries)
    {
        std::vector<qint16> drawn;
        for (;;) {
            const PressOutcome outcome = game.press(entries);
            if (outcome.kind != Kind::Drew) {
                // QCOMPARE leaves the enclosing function with a plain return on failure, which a
                // function returning a vector cannot compile. The lambda gives it a void function
                // to leave; a failure is still recorded, and the tickets so far are returned.
                [&] { QCOMPARE(outcome.kind, Kind::Closed); }();
                return drawn;
            }
            drawn.push_back(outcome.ticket);
        }
    }

private slots:
    void init()
    {
        // Entries are read in the default locale, and fractionalPrizeCounts changes it, so it is
        // set again before every test and data row.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        random = testing::ScriptedRandom();
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prizes");
        QTest::addColumn<QString>("message");

        QTest::newRow("last below first") << u"100"_s << u"1"_s << u"10"_s << refusal::backwards;
        // Prizes must be fewer than tickets: one ticket cannot carry even one prize, and 100
        // tickets carry at most 99.
        QTest::newRow("first equals last") << u"5"_s << u"5"_s << u"1"_s << refusal::tooManyPrizes;
        QTest::newRow("100 prizes from 100 tickets") << u"1"_s << u"100"_s << u"100"_s << refusal::tooManyPrizes;
        QTest::newRow("prizes empty") << u"1"_s << u"100"_s << QString() << refusal::badPrizes;
        QTest::newRow("prizes not a number") << u"1"_s << u"100"_s << u"ten"_s << refusal::badPrizes;
        QTest::newRow("prizes above 16 bits") << u"1"_s << u"100"_s << u"40000"_s << refusal::badPrizes;
        // Both ticket entries are unreadable here, which fixes the order of the checks: the first
        // ticket is reported before the last.
        QTest::newRow("first not a number") << u"one"_s << u"x"_s << u"10"_s << refusal::badFirst;
        QTest::newRow("first below 16 bits") << u"-32769"_s << u"100"_s << u"10"_s << refusal::badFirst;
        QTest::newRow("last empty") << u"1"_s << u""_s << u"10"_s << refusal::badLast;
        QTest::newRow("last above 16 bits") << u"1"_s << u"32768"_s << u"10"_s << refusal::badLast;
        // Both ends fit 16 bits, but 0 to 32767 holds 32768 tickets, one more than a signed 16-bit
        // number can count.
        QTest::newRow("spread 32767 would overflow the span")
            << u"0"_s << u"32767"_s << u"1"_s << refusal::rangeTooLarge;
        QTest::newRow("spread 65535 would overflow the check")
            << u"-32768"_s << u"32767"_s << u"1"_s << refusal::rangeTooLarge;
    }

    void refusals()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prizes);
        QFETCH(QString, message);

        Game game(random);
        const PressOutcome outcome = game.press({.first = first, .last = last, .prizes = prizes});
        QCOMPARE(outcome.kind, Kind::Refused);
        QCOMPARE(outcome.message, message);
        // A refusal must leave no trace: the next draw is still the first, and the generator has
        // not been touched.
        QCOMPARE(game.nextDraw(), qint16(1));
        QCOMPARE(random.reseeds, 0);
    }

    void defaultsGameDrawsTenDistinctTicketsThenCloses()
    {
        Game game(random);
        const EntryTexts entries{.first = u"1"_s, .last = u"100"_s, .prizes = u"10"_s};
        std::set<qint16> seen;
        for (qint16 prize = 1; prize <= 10; ++prize) {
            const PressOutcome outcome = game.press(entries);
            QCOMPARE(outcome.kind, Kind::Drew);
            QCOMPARE(outcome.prize, prize);
            QCOMPARE(outcome.startsGame, prize == 1);
            QVERIFY(outcome.ticket >= 1 && outcome.ticket <= 100);
            QVERIFY2(seen.insert(outcome.ticket).second, "a ticket came up twice");
            QVERIFY(game.isDrawn(outcome.ticket));
        }
        // The eleventh press finds all ten prizes drawn and closes the game. The draw counter is
        // back at 1 at once, before the log has answered.
        const PressOutcome close = game.press(entries);
        QCOMPARE(close.kind, Kind::Closed);
        QVERIFY(!close.retriesLog);
        QVERIFY(!close.listLogged);
        QCOMPARE(game.nextDraw(), qint16(1));

        // Until the log has the game, every press closes it again, even one
        // that asks for a new game; the window is reset already.
        const EntryTexts afterClose{.first = u"1"_s, .last = u"100"_s, .prizes = u"0"_s};
        for (const EntryTexts &retry : {afterClose, entries}) {
            const PressOutcome outcome = game.press(retry);
            QCOMPARE(outcome.kind, Kind::Closed);
            QVERIFY(outcome.retriesLog);
            QVERIFY(!outcome.listLogged);
        }
        // This ends the retries. With zero prizes there is then nothing to draw or close, however
        // often the button is pressed.
        game.markClosed();
        QCOMPARE(game.press(afterClose).kind, Kind::Nothing);
        QCOMPARE(game.press(afterClose).kind, Kind::Nothing);
    }

    void drawnTicketsAreNeverPickedAgain()
    {
        Game game(random);
        const EntryTexts entries{.first = u"1"_s, .last = u"100"_s, .prizes = u"2"_s};
        const float lowest = 0x1p-24f; // ticket 1; r zero is discarded at span 100
        // The first press takes one value and draws ticket 1. The second gets ticket 1 twice more,
        // passes over it both times, and then 0.3 gives 100 * 0.3 + 1 = 31. That makes four picks
        // in all.
        random.script({lowest, lowest, lowest, 0.3f});
        QCOMPARE(game.press(entries).ticket, qint16(1));
        QCOMPARE(game.press(entries).ticket, qint16(31));
        QCOMPARE(random.reseeds, 4); // the picker reseeds on every pick, retries included
    }

    void ninetyNineOfHundredLeavesOneTicket()
    {
        Game game(random);
        // The largest prize count this range allows, so the last draw must find one of just two
        // tickets left.
        const std::vector<qint16> drawn = playToClose(game, {.first = u"1"_s, .last = u"100"_s, .prizes = u"99"_s});
        QCOMPARE(drawn.size(), 99u);
        QCOMPARE(std::set<qint16>(drawn.begin(), drawn.end()).size(), 99u);
        int undrawn = 0;
        for (qint16 ticket = 1; ticket <= 100; ++ticket)
            undrawn += !game.isDrawn(ticket);
        QCOMPARE(undrawn, 1);
    }

    void negativeTicketsWorkLikePositiveOnes()
    {
        Game game(random);
        random.script({0.4f}); // 11 * 0.4 - 5 = -0.6: ticket -1
        const std::vector<qint16> drawn = playToClose(game, {.first = u"-5"_s, .last = u"5"_s, .prizes = u"10"_s});
        QCOMPARE(drawn.front(), qint16(-1));
        // From -5 to 5 there are 11 tickets, zero included, so ten prizes is again the most the
        // range allows.
        QCOMPARE(std::set<qint16>(drawn.begin(), drawn.end()).size(), 10u);
        for (qint16 ticket : drawn)
            QVERIFY(ticket >= -5 && ticket <= 5);
    }

    void fractionalPrizeCounts_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("prizes");
        QTest::addColumn<int>("draws");

        const QLocale english(QLocale::English, QLocale::UnitedStates);
        const QLocale german(QLocale::German, QLocale::Germany);
        // Halves go to the even number, as in the entry conversion. The expected count covers
        // tickets alone, not the press that closes the game.
        QTest::newRow("2.5 with a decimal point") << english << u"2.5"_s << 2;
        QTest::newRow("3.5 with a decimal point") << english << u"3.5"_s << 4;
        QTest::newRow("2,5 with a decimal comma") << german << u"2,5"_s << 2;
        QTest::newRow("3,5 with a decimal comma") << german << u"3,5"_s << 4;
    }

    void fractionalPrizeCounts()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, prizes);
        QFETCH(int, draws);

        // press() takes no locale, so the default has to be in place before the entries are read.
        QLocale::setDefault(locale);
        Game game(random);
        QCOMPARE(int(playToClose(game, {.first = u"1"_s, .last = u"100"_s, .prizes = prizes}).size()), draws);
    }

    void zeroPrizesBeforeAnyGameCloses()
    {
        Game game(random);
        // With zero prizes there is nothing to draw, so even the very first press is a close, and
        // it stays pending until markClosed().
        QCOMPARE(game.press({.first = u"1"_s, .last = u"100"_s, .prizes = u"0"_s}).kind, Kind::Closed);
        game.markClosed();
        QCOMPARE(game.press({.first = u"1"_s, .last = u"100"_s, .prizes = u"0"_s}).kind, Kind::Nothing);
    }

    void closeNeedsNoValidTicketEntries()
    {
        Game game(random);
        // A prize count of zero or less closes before the ticket entries are judged; otherwise
        // this press would be refused for its first ticket.
        QCOMPARE(game.press({.first = u"not a ticket"_s, .last = QString(), .prizes = u"-3"_s}).kind, Kind::Closed);
    }

    void closeAfterARefusalKnowsTheListIsLogged_data()
    {
        QTest::addColumn<QString>("prizes");
        QTest::newRow("prize count 0") << u"0"_s;
        QTest::newRow("prize count 0.5, rounded to 0") << u"0.5"_s;
    }

    // A refused press reopens a closed game; closing it again must not log
    // the same list a second time. Once a new game draws, its close logs.
    void closeAfterARefusalKnowsTheListIsLogged()
    {
        QFETCH(QString, prizes);

        Game game(random);
        playToClose(game, {.first = u"1"_s, .last = u"100"_s, .prizes = u"3"_s});
        game.markClosed();
        // The reversed range with five prizes is there to provoke a refusal, whose side effect is
        // that the game no longer counts as closed.
        QCOMPARE(game.press({.first = u"100"_s, .last = u"1"_s, .prizes = u"5"_s}).kind, Kind::Refused);
        QVERIFY(!game.gameClosed());

        // The range is still reversed, but no prizes means a close. It is not a retry, since the
        // log already took the list, and listLogged tells the caller so.
        const PressOutcome again = game.press({.first = u"100"_s, .last = u"1"_s, .prizes = prizes});
        QCOMPARE(again.kind, Kind::Closed);
        QVERIFY(again.listLogged);
        QVERIFY(!again.retriesLog);
        game.markClosed();
        QCOMPARE(game.press({.first = u"100"_s, .last = u"1"_s, .prizes = prizes}).kind, Kind::Nothing);

        const EntryTexts next{.first = u"1"_s, .last = u"100"_s, .prizes = u"1"_s};
        // A successful draw starts a new list, so the close after it must report that list as not
        // yet logged.
        QCOMPARE(game.press(next).kind, Kind::Drew);
        const PressOutcome newClose = game.press(next);
        QCOMPARE(newClose.kind, Kind::Closed);
        QVERIFY(!newClose.listLogged);
    }

    void ticketRangeChangedDuringAGameIsRefused()
    {
        Game game(random);
        QCOMPARE(game.press({.first = u"1"_s, .last = u"100"_s, .prizes = u"5"_s}).kind, Kind::Drew);
        const PressOutcome outcome = game.press({.first = u"1"_s, .last = u"50"_s, .prizes = u"5"_s});
        QCOMPARE(outcome.kind, Kind::Refused);
        QCOMPARE(outcome.message, refusal::rangeChanged);
        // One ticket was drawn before the refusal, so the next draw is still the second. Restoring
        // the original range lets the same game go on.
        QCOMPARE(game.nextDraw(), qint16(2));
        QCOMPARE(game.press({.first = u"1"_s, .last = u"100"_s, .prizes = u"5"_s}).kind, Kind::Drew);
    }
};

QTEST_GUILESS_MAIN(GameTest)
#include "tst_game.moc"
