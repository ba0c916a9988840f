// SPDX-License-Identifier: MIT

#include "draw/ticket_picker.h"
#include "draw/unit_random.h"
#include "scripted_random.h"

#include <QTest>

#include <algorithm>
#include <map>
#include <vector>

using namespace quillmere;

namespace {

constexpr float largestBelowOne = 0x1.fffffep-1f; // 1 - 2^-24
constexpr int valueSteps = 1 << 24;               // the generator's values are k / 2^24

// Hands out every value the generator can give, k / 2^24 for k = 0, 1, 2, …
// in order, so a test can count what each one picks.
class EveryValueInTurn final : public UnitRandom
{
public:
    void reseed() override {}
    float next() override { return float(m_step++) * 0x1p-24f; }
    int step() const { return m_step; }

private:
    int m_step = 0;
};

} // namespace

class TicketPicker : public QObject
{
    Q_OBJECT

private slots:
    // The values are handed out in order; `taken` says how many the pick used.
    // A value in the range's uneven remainder is discarded and the next one
    // decides; where the span divides 2^24 nothing is ever discarded.
    void floorOfSpanTimesR_data()
    {
        QTest::addColumn<qint16>("upper");
        QTest::addColumn<qint16>("lower");
        QTest::addColumn<QList<float>>("values");
        QTest::addColumn<qint16>("expected");
        QTest::addColumn<int>("taken");

        const float k1006633 = 1006633 * 0x1p-24f; // the seventh of 1..100's tickets with an extra value
        const float k32257 = 32257 * 0x1p-24f;     // ticket 64 of 1..32767 has an extra value

        QTest::newRow("r zero gives the lowest where the span divides 2^24")
            << qint16(4096) << qint16(1) << QList<float>{0.0f} << qint16(1) << 1;
        QTest::newRow("r zero is discarded at span 100, and so is one half; 0.3 decides")
            << qint16(100) << qint16(1) << QList<float>{0.0f, 0.5f, 0.3f} << qint16(31) << 3;
        QTest::newRow("a ticket's extra value is discarded at span 100")
            << qint16(100) << qint16(1) << QList<float>{k1006633, 0.3f} << qint16(31) << 2;
        QTest::newRow("a ticket's extra value is discarded at span 32767")
            << qint16(32767) << qint16(1) << QList<float>{k32257, largestBelowOne} << qint16(32767) << 2;
        QTest::newRow("r zero is discarded from 5 to 7; a third decides")
            << qint16(7) << qint16(5) << QList<float>{0.0f, 1.0f / 3.0f} << qint16(6) << 2;
        QTest::newRow("largest r, span 1, stays on the ticket")
            << qint16(1) << qint16(1) << QList<float>{largestBelowOne} << qint16(1) << 1;
        QTest::newRow("largest r, span 32767, gives the highest")
            << qint16(32767) << qint16(1) << QList<float>{largestBelowOne} << qint16(32767) << 1;
        QTest::newRow("largest r, span 32767 from -32768, gives the highest")
            << qint16(-2) << qint16(-32768) << QList<float>{largestBelowOne} << qint16(-2) << 1;
        QTest::newRow("between -1 and 0 floors to -1, not 0")
            << qint16(5) << qint16(-5) << QList<float>{0.4f} << qint16(-1) << 1;
        QTest::newRow("exactly 0 from a negative range")
            << qint16(5) << qint16(-5) << QList<float>{float(5.0 / 11.0)} << qint16(0) << 1;
        QTest::newRow("upper equals lower, r zero")
            << qint16(-7) << qint16(-7) << QList<float>{0.0f} << qint16(-7) << 1;
        QTest::newRow("upper equals lower, largest r")
            << qint16(32767) << qint16(32767) << QList<float>{largestBelowOne} << qint16(32767) << 1;
    }

    void floorOfSpanTimesR()
    {
        QFETCH(qint16, upper);
        QFETCH(qint16, lower);
        QFETCH(QList<float>, values);
        QFETCH(qint16, expected);
        QFETCH(int, taken);

        testing::ScriptedRandom random;
        for (float value : values)
            random.script({value});
        QCOMPARE(pickTicket(random, upper, lower), expected);
        QCOMPARE(random.reseeds, 1);
        QCOMPARE(random.handedOut, taken);
    }

    // Every one of the 2^24 values the generator can give, once round: each
    // ticket of the range must be picked by the same number of them.
    void everyValueOnceRoundPicksEveryTicketEqually_data()
    {
        QTest::addColumn<qint16>("lower");
        QTest::addColumn<qint16>("upper");

        QTest::newRow("1..100, the defaults") << qint16(1) << qint16(100);
        QTest::newRow("1..32767, the widest span") << qint16(1) << qint16(32767);
        QTest::newRow("-16384..16382, across zero") << qint16(-16384) << qint16(16382);
        QTest::newRow("1..30000") << qint16(1) << qint16(30000);
        QTest::newRow("5..7") << qint16(5) << qint16(7);
        QTest::newRow("1..4096, a span that divides 2^24") << qint16(1) << qint16(4096);
        QTest::newRow("a single ticket") << qint16(-7) << qint16(-7);
    }

    void everyValueOnceRoundPicksEveryTicketEqually()
    {
        QFETCH(qint16, lower);
        QFETCH(qint16, upper);

        const int span = upper - lower + 1;
        std::vector<int> counts(std::size_t(span), 0);
        EveryValueInTurn random;
        while (random.step() < valueSteps) {
            const qint16 ticket = pickTicket(random, upper, lower);
            QVERIFY(ticket >= lower && ticket <= upper);
            ++counts[std::size_t(ticket - lower)];
        }
        QCOMPARE(random.step(), valueSteps); // the sweep ends on a value that was used

        // How many tickets were picked how often, for the failure message.
        std::map<int, int> ticketsPerCount;
        for (int count : counts)
            ++ticketsPerCount[count];
        QByteArray spread;
        for (const auto &[count, tickets] : ticketsPerCount)
            spread += QByteArray::number(tickets) + " tickets " + QByteArray::number(count) + " times; ";
        QVERIFY2(ticketsPerCount.size() == 1, spread.constData());
        QCOMPARE(counts.front(), valueSteps / span);
    }
};

QTEST_GUILESS_MAIN(TicketPicker)
#include "tst_ticket_picker.moc"
