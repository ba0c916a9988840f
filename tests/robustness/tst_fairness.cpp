// SPDX-License-Identifier: MIT

// Statistical tests of the program's own generator (ClockSeededRandom) through
// pickTicket and Game. Each statistic is Pearson's chi-square against the
// uniform expectation, compared with the critical value at p = 1e-6: a correct
// generator fails a given check less than once in a million runs.
//
// Each test draws with a key from the system's entropy, as the program does, and
// names it when it fails; QUILLMERE_FAIRNESS_KEY=<k0>:<k1> (16 hexadecimal
// digits each) runs it again with that key. With a moving clock the rerun is
// close to the failed one, not the same; the frozen-clock row repeats exactly.
//
// Critical values (upper 1e-6 tail, by inverting the regularised incomplete
// gamma function below; the Wilson–Hilferty approximation agrees for large df):
//   df 1: 23.928   df 5: 35.888   df 6: 38.258   df 23: 70.55
//   df 99: 180.79  df 32766: 33997.3

#include "draw/clock_seeded_random.h"
#include "draw/game.h"
#include "draw/ticket_picker.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

constexpr double failureRate = 1e-6;

// Q(a, x), the upper tail of the regularised gamma function: a series below
// a + 1, Lentz's continued fraction above.
double upperGammaTail(double a, double x)
{
    if (x <= 0)
        return 1.0;
    const double prefactor = std::exp(-x + a * std::log(x) - std::lgamma(a));
    if (x < a + 1) {
        double term = 1.0 / a;
        double sum = term;
        for (int n = 1; term > sum * 1e-17; ++n) {
            term *= x / (a + n);
            sum += term;
        }
        return 1.0 - sum * prefactor;
    }
    constexpr double tiny = 1e-300;
    double b = x + 1 - a;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 1000000; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16)
            break;
    }
    return prefactor * h;
}

// The x with P(chi-square with df degrees of freedom > x) = p, by bisection.
double chiSquareCritical(int df, double p)
{
    double low = 0;
    double high = df + 40 * std::sqrt(2.0 * df) + 200;
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        (upperGammaTail(df / 2.0, middle / 2) > p ? low : high) = middle;
    }
    return low;
}

double wilsonHilferty(int df)
{
    constexpr double z = 4.753424308822899; // upper 1e-6 point of the normal distribution
    const double k = df;
    return k * std::pow(1 - 2 / (9 * k) + z * std::sqrt(2 / (9 * k)), 3);
}

// Pearson's statistic for counts expected to be equal in every cell.
double chiSquare(const std::vector<qint64> &counts)
{
    qint64 total = 0;
    for (qint64 count : counts)
        total += count;
    const double expected = double(total) / double(counts.size());
    double statistic = 0;
    for (qint64 count : counts)
        statistic += (double(count) - expected) * (double(count) - expected) / expected;
    return statistic;
}

QByteArray keyText(ClockSeededRandom::Key key)
{
    return QByteArray::number(key.k0, 16).rightJustified(16, '0') + ':'
        + QByteArray::number(key.k1, 16).rightJustified(16, '0');
}

// The key in QUILLMERE_FAIRNESS_KEY, or a fresh one from the system's entropy.
ClockSeededRandom::Key testKey()
{
    const QByteArray given = qgetenv("QUILLMERE_FAIRNESS_KEY");
    if (given.isEmpty())
        return ClockSeededRandom::keyFromSystemEntropy();
    const QList<QByteArray> halves = given.split(':');
    bool ok0 = false;
    bool ok1 = false;
    const ClockSeededRandom::Key key{halves.value(0).toULongLong(&ok0, 16), halves.value(1).toULongLong(&ok1, 16)};
    if (halves.size() != 2 || !ok0 || !ok1)
        qFatal("QUILLMERE_FAIRNESS_KEY must be <k0>:<k1> in hexadecimal, not %s", given.constData());
    return key;
}

QByteArray verdict(double statistic, double critical, ClockSeededRandom::Key key)
{
    return QByteArray("chi-square ") + QByteArray::number(statistic, 'f', 2) + " above the 1e-6 critical value "
        + QByteArray::number(critical, 'f', 2) + " with QUILLMERE_FAIRNESS_KEY=" + keyText(key);
}

std::uint64_t frozenClock()
{
    return 1'234'567'890;
}

} // namespace

class Fairness : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // A threshold that is too high would let any generator pass: check the
    // inversion against closed forms and the approximation.
    void criticalValues()
    {
        QCOMPARE(qRound(chiSquareCritical(1, failureRate) * 1000),
                 qRound(4.891638475699412 * 4.891638475699412 * 1000));
        QCOMPARE(qRound(chiSquareCritical(2, failureRate) * 1000), qRound(-2 * std::log(failureRate) * 1000));
        for (int df : {99, 32766})
            QVERIFY(std::fabs(chiSquareCritical(df, failureRate) / wilsonHilferty(df) - 1) < 0.005);
    }

    void ticketFrequencies_data()
    {
        QTest::addColumn<qint16>("lower");
        QTest::addColumn<qint16>("upper");
        QTest::addColumn<int>("picks");

        QTest::newRow("span 2") << qint16(1) << qint16(2) << 1'000'000;
        QTest::newRow("span 100") << qint16(-50) << qint16(49) << 1'000'000;
        QTest::newRow("span 32767") << qint16(0) << qint16(32766) << 32767 * 20;
    }

    void ticketFrequencies()
    {
        QFETCH(qint16, lower);
        QFETCH(qint16, upper);
        QFETCH(int, picks);

        const ClockSeededRandom::Key key = testKey();
        ClockSeededRandom random(&ClockSeededRandom::timeOfDayNanoseconds, key);
        std::vector<qint64> counts(std::size_t(upper - lower + 1));
        for (int i = 0; i < picks; ++i) {
            const qint16 ticket = pickTicket(random, upper, lower);
            QVERIFY(ticket >= lower && ticket <= upper);
            ++counts[std::size_t(ticket - lower)];
        }
        const double statistic = chiSquare(counts);
        const double critical = chiSquareCritical(int(counts.size()) - 1, failureRate);
        QVERIFY2(statistic < critical, verdict(statistic, critical, key));
    }

    // Independence of one pick from the one before: counts of the 100 ordered
    // pairs (a, b) of two successive picks from ten tickets. A clock that does
    // not move must not make a pick follow from the last one.
    void successivePairs_data()
    {
        QTest::addColumn<bool>("frozen");
        QTest::newRow("the system clock") << false;
        QTest::newRow("a clock that never moves") << true;
    }

    void successivePairs()
    {
        QFETCH(bool, frozen);

        const ClockSeededRandom::Key key = testKey();
        ClockSeededRandom random(frozen ? &frozenClock : &ClockSeededRandom::timeOfDayNanoseconds, key);
        constexpr int pairs = 1'000'000;
        std::vector<qint64> counts(100);
        for (int i = 0; i < pairs; ++i) {
            const int a = pickTicket(random, 9, 0);
            const int b = pickTicket(random, 9, 0);
            ++counts[std::size_t(a * 10 + b)];
        }
        const double statistic = chiSquare(counts);
        const double critical = chiSquareCritical(99, failureRate);
        QVERIFY2(statistic < critical, verdict(statistic, critical, key));
    }

    // Whole games through Game: the first `counted` tickets of each game, in
    // order, take every possible sequence equally often. With counted > 1 this
    // covers the redraw after a ticket that is already out.
    void drawsOfSmallGames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("prizes");
        QTest::addColumn<int>("counted");

        QTest::newRow("first of 7 tickets, one prize") << u"1"_s << u"7"_s << u"1"_s << 1;
        QTest::newRow("first of 7 tickets, six prizes") << u"-3"_s << u"3"_s << u"6"_s << 1;
        QTest::newRow("first of the top 7 tickets") << u"32761"_s << u"32767"_s << u"1"_s << 1;
        QTest::newRow("order of 2 draws from 3 tickets") << u"1"_s << u"3"_s << u"2"_s << 2;
        QTest::newRow("order of 3 draws from 4 tickets") << u"-32768"_s << u"-32765"_s << u"3"_s << 3;
    }

    void drawsOfSmallGames()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, prizes);
        QFETCH(int, counted);

        const int lowest = first.toInt();
        const int tickets = last.toInt() - lowest + 1;
        int cells = 1;
        for (int i = 0; i < counted; ++i)
            cells *= tickets - i;
        const int games = 4000 * cells;

        const ClockSeededRandom::Key key = testKey();
        ClockSeededRandom random(&ClockSeededRandom::timeOfDayNanoseconds, key);
        Game game(random);
        const EntryTexts entries{.first = first, .last = last, .prizes = prizes};
        std::vector<qint64> counts(std::size_t(cells), 0);
        for (int g = 0; g < games; ++g) {
            // The index of the sequence in the lexicographic order of all
            // sequences of `counted` distinct tickets.
            std::vector<bool> out(std::size_t(tickets), false);
            int cell = 0;
            for (int draw = 0; draw < counted; ++draw) {
                const PressOutcome outcome = game.press(entries);
                QCOMPARE(outcome.kind, PressOutcome::Kind::Drew);
                const int index = outcome.ticket - lowest;
                int rank = 0; // among the tickets still in the drum
                for (int t = 0; t < index; ++t)
                    rank += !out[std::size_t(t)];
                out[std::size_t(index)] = true;
                cell = cell * (tickets - draw) + rank;
            }
            ++counts[std::size_t(cell)];
            while (game.press(entries).kind == PressOutcome::Kind::Drew) {
            }
            game.markClosed();
        }
        const double statistic = chiSquare(counts);
        const double critical = chiSquareCritical(cells - 1, failureRate);
        QVERIFY2(statistic < critical, verdict(statistic, critical, key));
    }
};

QTEST_GUILESS_MAIN(Fairness)
#include "tst_fairness.moc"
