// SPDX-License-Identifier: MIT

#include "draw/entry_value.h"

#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Checks how typed text becomes an optional 16-bit number under a given locale. Registering the
// optional type lets a data column carry it, so each row names a locale, a text and either the
// expected number or none. The single test function converts the text and compares, which makes a
// new case just another row.
Q_DECLARE_METATYPE(std::optional<qint16>)

class EntryValue : public QObject
{
    Q_OBJECT

private slots:
    void conversion_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint16>>("expected");

        const std::optional<qint16> none;
        QTest::newRow("plain") << u"en_US"_s << u"100"_s << std::optional<qint16>(100);
        QTest::newRow("blanks around") << u"en_US"_s << u"  42 "_s << std::optional<qint16>(42);
        QTest::newRow("plus sign") << u"en_US"_s << u"+7"_s << std::optional<qint16>(7);
        QTest::newRow("minus sign") << u"en_US"_s << u"-5"_s << std::optional<qint16>(-5);
        QTest::newRow("minus zero") << u"en_US"_s << u"-0"_s << std::optional<qint16>(0);
        // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. Always rounding
        // halves up would fail the first of these.
        QTest::newRow("2.5 halves to even") << u"en_US"_s << u"2.5"_s << std::optional<qint16>(2);
        QTest::newRow("3.5 halves to even") << u"en_US"_s << u"3.5"_s << std::optional<qint16>(4);
        QTest::newRow("-2.5 halves to even") << u"en_US"_s << u"-2.5"_s << std::optional<qint16>(-2);
        QTest::newRow("2.6 to nearest") << u"en_US"_s << u"2.6"_s << std::optional<qint16>(3);
        QTest::newRow("comma decimal 2,5") << u"de_DE"_s << u"2,5"_s << std::optional<qint16>(2);
        QTest::newRow("comma decimal 3,5") << u"de_DE"_s << u"3,5"_s << std::optional<qint16>(4);
        QTest::newRow("group separator") << u"en_US"_s << u"1,000"_s << std::optional<qint16>(1000);
        QTest::newRow("exponent") << u"en_US"_s << u"1e3"_s << std::optional<qint16>(1000);
        QTest::newRow("largest") << u"en_US"_s << u"32767"_s << std::optional<qint16>(32767);
        QTest::newRow("smallest") << u"en_US"_s << u"-32768"_s << std::optional<qint16>(-32768);
        // The range applies to the rounded number: 32767.4 becomes 32767 and fits, while 32767.5
        // ties to the even 32768, one too many for 16 bits.
        QTest::newRow("32767.4 rounds into range") << u"en_US"_s << u"32767.4"_s << std::optional<qint16>(32767);
        QTest::newRow("32767.5 rounds out of range") << u"en_US"_s << u"32767.5"_s << none;
        QTest::newRow("one above largest") << u"en_US"_s << u"32768"_s << none;
        QTest::newRow("one below smallest") << u"en_US"_s << u"-32769"_s << none;
        QTest::newRow("huge") << u"en_US"_s << u"1e300"_s << none;
        // Text without a number gives none rather than 0, so callers can tell a blank entry from a
        // typed zero.
        QTest::newRow("empty") << u"en_US"_s << QString() << none;
        QTest::newRow("blanks only") << u"en_US"_s << u"   "_s << none;
        QTest::newRow("letters") << u"en_US"_s << u"ten"_s << none;
        QTest::newRow("trailing letters") << u"en_US"_s << u"10x"_s << none;
        QTest::newRow("infinity") << u"en_US"_s << u"inf"_s << none;
        QTest::newRow("not a number") << u"en_US"_s << u"nan"_s << none;
    }

    void conversion()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(std::optional<qint16>, expected);

        // The locale is passed in explicitly, so the machine's own settings do not affect the
        // result.
        QCOMPARE(entryValue(text, QLocale(locale)), expected);
    }
};

QTEST_GUILESS_MAIN(EntryValue)
#include "tst_entry_value.moc"
