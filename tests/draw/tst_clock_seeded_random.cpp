// SPDX-License-Identifier: MIT

#include "draw/clock_seeded_random.h"

#include <QTest>

#include <cmath>
#include <set>

using namespace quillmere;

namespace {
// Checks the clock-seeded generator's freshness, value grid, dependence on the key, and underlying
// hash. The tests that compare draws hold the clock at 42, so the time cannot account for
// differences between values. Each draw is preceded by a reseed, the step in which a frozen clock
// could otherwise repeat a value.
std::uint64_t frozenClock()
{
    return 42;
}
} // namespace

class ClockSeededRandomTest : public QObject
{
    Q_OBJECT

private slots:
    void equalClockReadingsStillGiveFreshValues()
    {
        ClockSeededRandom random(&frozenClock, {1, 2});
        std::set<float> seen;
        for (int i = 0; i < 1000; ++i) {
            random.reseed();
            seen.insert(random.next());
        }
        QVERIFY2(seen.size() > 990, "a frozen clock must not freeze the draw");
    }

    void valuesAreWholeMultiplesOfTwoToMinus24InUnitRange()
    {
        ClockSeededRandom random;
        for (int i = 0; i < 100000; ++i) {
            random.reseed();
            const float r = random.next();
            QVERIFY(r >= 0.0f && r < 1.0f);
            // Multiplying a float by a power of two is exact here, so any fraction left comes from
            // the value itself.
            const float scaled = r * 0x1p24f;
            QCOMPARE(scaled, std::floor(scaled));
        }
    }

    void differentKeysGiveDifferentSequencesForTheSameClock()
    {
        ClockSeededRandom a(&frozenClock, {1, 2});
        ClockSeededRandom b(&frozenClock, {1, 3});
        int equal = 0;
        for (int i = 0; i < 100; ++i) {
            a.reseed();
            b.reseed();
            equal += a.next() == b.next();
        }
        // Allows a few chance matches, while sequences that ignored the key would match all 100
        // times.
        QVERIFY(equal < 5);
    }

    void sipHashMatchesTheReferenceVector()
    {
        // Reference SipHash-2-4, key 00..0f, message 00..0f.
        const ClockSeededRandom::Key key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
        QCOMPARE(sipHash24(key, 0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL), 0x3f2acc7f57c29bdbULL);
    }
};

QTEST_GUILESS_MAIN(ClockSeededRandomTest)
#include "tst_clock_seeded_random.moc"
