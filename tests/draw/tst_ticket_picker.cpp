// SPDX-License-Identifier: MIT

#include "draw/ticket_picker.h"
#include "scripted_random.h"

#include <QTest>

using namespace quillmere;

namespace {
constexpr float largestBelowOne = 0x1.fffffep-1f; // 1 - 2^-24
} // namespace

class TicketPicker : public QObject
{
    Q_OBJECT

private slots:
    void floorOfSpanTimesR_data()
    {
        QTest::addColumn<qint16>("upper");
        QTest::addColumn<qint16>("lower");
        QTest::addColumn<float>("r");
        QTest::addColumn<qint16>("expected");

        QTest::newRow("r zero gives the lowest") << qint16(100) << qint16(1) << 0.0f << qint16(1);
        QTest::newRow("largest r, span 1, stays on the ticket")
            << qint16(1) << qint16(1) << largestBelowOne << qint16(1);
        QTest::newRow("largest r, span 32767, gives the highest")
            << qint16(32767) << qint16(1) << largestBelowOne << qint16(32767);
        QTest::newRow("largest r, span 32767 from -32768, gives the highest")
            << qint16(-2) << qint16(-32768) << largestBelowOne << qint16(-2);
        QTest::newRow("between -1 and 0 floors to -1, not 0") << qint16(5) << qint16(-5) << 0.4f << qint16(-1);
        QTest::newRow("exactly 0 from a negative range") << qint16(5) << qint16(-5) << float(5.0 / 11.0) << qint16(0);
        QTest::newRow("upper equals lower, small r") << qint16(-7) << qint16(-7) << 0.25f << qint16(-7);
        QTest::newRow("upper equals lower, largest r")
            << qint16(32767) << qint16(32767) << largestBelowOne << qint16(32767);
        QTest::newRow("half of 1 to 100") << qint16(100) << qint16(1) << 0.5f << qint16(51);
    }

    void floorOfSpanTimesR()
    {
        QFETCH(qint16, upper);
        QFETCH(qint16, lower);
        QFETCH(float, r);
        QFETCH(qint16, expected);

        testing::ScriptedRandom random;
        random.script({r});
        QCOMPARE(pickTicket(random, upper, lower), expected);
        QCOMPARE(random.reseeds, 1);
    }
};

QTEST_GUILESS_MAIN(TicketPicker)
#include "tst_ticket_picker.moc"
