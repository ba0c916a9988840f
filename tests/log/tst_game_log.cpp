// SPDX-License-Identifier: MIT

#include "fake_clock.h"
#include "file_bytes.h"
#include "log/game_log.h"
#include "log/log_line.h"
#include "log_fields.h"
#include "platform/paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

// A log field may hold no comma (it separates the time from the date) and no
// line break.
bool isOneLineWithoutComma(const QString &field)
{
    for (const QChar c : field) {
        if (c == u',' || c == u'\r' || c == u'\n' || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

bool hasOnlyAsciiDigitsAndNoMarks(const QString &field)
{
    for (const char32_t c : field.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Format || (QChar::isDigit(c) && (c < u'0' || c > u'9')))
            return false;
    }
    return true;
}

} // namespace

class GameLog : public QObject
{
    Q_OBJECT

    FakeClock clock;

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock = FakeClock();
    }

    void lineFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("line");

        const QLocale us(QLocale::English, QLocale::UnitedStates);
        const QTime morning(10, 15, 32);
        const QDate july(2013, 7, 9);
        QTest::newRow("US morning") << us << morning << july << u"88, 23, 57, 10:15:32 AM,7/9/2013\r\n"_s;
        QTest::newRow("US afternoon") << us << QTime(22, 5, 7) << QDate(2026, 12, 13)
                                      << u"88, 23, 57, 10:05:07 PM,12/13/2026\r\n"_s;
        // Each row below stands for a rule: where the locale's own text would
        // not do for the log, the expected text says what replaces it.
        const auto row = [&](const char *name, const char *locale, const QString &fields) {
            QTest::newRow(name) << QLocale(QString::fromLatin1(locale)) << morning << july
                                << u"88, 23, 57, "_s + fields + u"\r\n"_s;
        };
        row("Australia", "en_AU", u"10:15:32 AM,9/7/2013"_s);
        row("Britain", "en_GB", u"10:15:32,09/07/2013"_s);
        row("Germany", "de_DE", u"10:15:32,09.07.2013"_s);
        // "d MMM yyyy" has a month name.
        row("C, numeric ISO date", "C", u"10:15:32,2013-07-09"_s);
        row("POSIX is C", "POSIX", u"10:15:32,2013-07-09"_s);
        // Arabic-Indic digits and right-to-left marks in "d\u200F/M\u200F/yyyy".
        row("Egypt, Arabic-Indic digits", "ar_EG", u"10:15:32 \u0635,9/7/2013"_s);
        row("Iran, extended Arabic-Indic digits", "fa_IR", u"10:15:32,2013/7/9"_s);
        // Chakma digits lie outside the Basic Multilingual Plane.
        row("Chakma, digits beyond 16 bits", "ccp_BD", u"10:15:32 AM,9/7/2013"_s);
        // The seconds are joined the way the locale's long time joins them...
        row("Finland, dots throughout", "fi_FI", u"10.15.32,9.7.2013"_s);
        row("Canadian French, words", "fr_CA", u"10 h 15 min 32,2013-07-09"_s);
        // Dzongkha, Korean and Bulgarian are in lineShape: their words differ
        // between Qt releases.
    }

    void lineFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        QFETCH(QDate, date);
        QFETCH(QString, line);

        QCOMPARE(logLine(u"88, 23, 57, "_s, time, date, locale), line);
    }

    void lineShape_data()
    {
        QTest::addColumn<QLocale>("locale");
        // What the row's rule keeps, wherever it stands in the line.
        QTest::addColumn<QString>("kept");
        // The date field's numbers in the locale's order.
        QTest::addColumn<QList<int>>("dateNumbers");

        // Tibetan digits, and the seconds joined with the colon the long time uses.
        QTest::newRow("Dzongkha") << QLocale(u"dz_BT"_s) << u"15:32"_s << QList{2013, 7, 9};
        // The long time in another style ("h시 m분 s초") does not set the join;
        // the two-digit year becomes four.
        QTest::newRow("Korea") << QLocale(u"ko_KR"_s) << u"10:15:32"_s << QList{2013, 7, 9};
        // Quoted text after the year stays.
        QTest::newRow("Bulgaria") << QLocale(u"bg_BG"_s) << u"9.07.2013"_s << QList{9, 7, 2013};
    }

    // Locales whose words around the numbers change between Qt releases and
    // platforms' locale data: the line's shape, the numbers it reads back and
    // what its rule keeps, not one release's spelling.
    void lineShape()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, kept);
        QFETCH(QList<int>, dateNumbers);

        const QString line = logLine(u"88, 23, 57, "_s, QTime(10, 15, 32), QDate(2013, 7, 9), locale);
        QVERIFY2(line.startsWith(u"88, 23, 57, "_s) && line.endsWith(u"\r\n"_s), qPrintable(line));
        const QString fields = line.sliced(12).chopped(2);
        QVERIFY2(fields.count(u',') == 1, qPrintable(line));
        const QString time = fields.section(u',', 0, 0);
        const QString date = fields.section(u',', 1, 1);
        QVERIFY2(isOneLineWithoutComma(time) && isOneLineWithoutComma(date), qPrintable(line));
        QVERIFY2(hasOnlyAsciiDigitsAndNoMarks(fields), qPrintable(line));
        QCOMPARE(numbersIn(time), (QList<int>{10, 15, 32}));
        QCOMPARE(numbersIn(date), dateNumbers);
        QVERIFY2(fields.contains(kept), qPrintable(line));
    }

    void appendsAfterExistingLinesInOrder()
    {
        QTemporaryDir dir;
        const std::filesystem::path path = gameLogPath(nativePath(dir.path()));
        QVERIFY(writeFileBytes(displayPath(path), "earlier game\r\n"));

        QVERIFY(appendGameLine(path, u"5, 3, "_s, clock).ok);
        clock.time = QTime(10, 16, 0);
        QVERIFY(appendGameLine(path, u"7, "_s, clock).ok);

        QCOMPARE(fileBytes(displayPath(path)), "earlier game\r\n5, 3, " + loggedAt + "7, 10:16:00 AM,7/9/2013\r\n");
    }

    void createsTheFileWhenMissing()
    {
        QTemporaryDir dir;
        const std::filesystem::path path = gameLogPath(nativePath(dir.path()));
        QVERIFY(appendGameLine(path, u"1, "_s, clock).ok);
        QCOMPARE(fileBytes(displayPath(path)), "1, " + loggedAt);
    }
};

QTEST_GUILESS_MAIN(GameLog)
#include "tst_game_log.moc"
