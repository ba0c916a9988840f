// SPDX-License-Identifier: MIT

#include "file_bytes.h"
#include "log/game_log.h"
#include "platform/paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

class FixedClock final : public LogClock
{
public:
    QTime currentTime() const override { return time; }
    QDate currentDate() const override { return date; }

    QTime time{10, 15, 32};
    QDate date{2013, 7, 9};
};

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

QList<int> numbersIn(const QString &field)
{
    QList<int> numbers;
    static const QRegularExpression number(u"[0-9]+"_s);
    for (const QRegularExpressionMatch &match : number.globalMatch(field))
        numbers.append(match.captured().toInt());
    return numbers;
}

} // namespace

class GameLog : public QObject
{
    Q_OBJECT

    FixedClock clock;

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock = FixedClock();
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
        row("Dzongkha, Tibetan digits, colon before the seconds", "dz_BT",
            u"\u0F46\u0F74\u0F0B\u0F5A\u0F7C\u0F51\u0F0B 10 \u0F66\u0F90\u0F62\u0F0B\u0F58\u0F0B "
            u"15:32 \u0F66\u0F94\u0F0B\u0F46\u0F0B,2013-07-09"_s);
        // ...but not when that long time is written in another style ("h시 m분 s초").
        row("Korea, two-digit year", "ko_KR", u"\uC624\uC804 10:15:32,2013. 7. 9."_s);
        row("Bulgaria, quoted text after the year", "bg_BG", u"10:15:32 \u0447.,9.07.2013 \u0433."_s);
    }

    void lineFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(QTime, time);
        QFETCH(QDate, date);
        QFETCH(QString, line);

        QCOMPARE(logLine(u"88, 23, 57, "_s, time, date, locale), line);
    }

    // Every locale Qt knows, at times and dates chosen so that each number in
    // the fields is told apart from the others.
    void everyLocaleWritesOneShape()
    {
        const QTime times[] = {QTime(10, 15, 32), QTime(22, 5, 7)};
        const QDate dates[] = {QDate(2013, 7, 9), QDate(2026, 12, 13)};
        const QList<QLocale> locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        QVERIFY(locales.size() > 300);
        for (const QLocale &locale : locales) {
            const QString name = locale.name() + u' ' + QLocale::languageToString(locale.language());
            for (const QTime time : times) {
                const QString text = logTimeText(time, locale);
                const QString why = name + u": "_s + text;
                QVERIFY2(isOneLineWithoutComma(text), qPrintable(why));
                QVERIFY2(hasOnlyAsciiDigitsAndNoMarks(text), qPrintable(why));
                const int hour = time.hour();
                const QList<int> hours{hour, hour % 12, hour % 12 == 0 ? 12 : -1};
                const QList<int> numbers = numbersIn(text);
                QVERIFY2(numbers.size() == 3 && hours.contains(numbers[0]) && numbers[1] == time.minute()
                             && numbers[2] == time.second(),
                         qPrintable(why));
            }
            QString firstShape;
            for (const QDate date : dates) {
                const QString text = logDateText(date, locale);
                const QString why = name + u": "_s + text;
                QVERIFY2(isOneLineWithoutComma(text), qPrintable(why));
                QVERIFY2(hasOnlyAsciiDigitsAndNoMarks(text), qPrintable(why));
                QList<int> numbers = numbersIn(text);
                QList<int> expected{date.day(), date.month(), date.year()};
                std::sort(numbers.begin(), numbers.end());
                std::sort(expected.begin(), expected.end());
                QVERIFY2(numbers == expected, qPrintable(why));
                QVERIFY2(text.contains(QString::number(date.year())), qPrintable(why));
                // No month or day names: between the numbers, every date reads alike.
                QString shape = text;
                shape.replace(QRegularExpression(u"[0-9]+"_s), u"#"_s);
                if (firstShape.isNull())
                    firstShape = shape;
                QVERIFY2(shape == firstShape, qPrintable(why));
            }
        }
    }

    void appendsAfterExistingLinesInOrder()
    {
        QTemporaryDir dir;
        const std::filesystem::path path = gameLogPath(nativePath(dir.path()));
        QVERIFY(writeFileBytes(displayPath(path), "earlier game\r\n"));

        QVERIFY(appendGameLine(path, u"5, 3, "_s, clock).ok);
        clock.time = QTime(10, 16, 0);
        QVERIFY(appendGameLine(path, u"7, "_s, clock).ok);

        QCOMPARE(fileBytes(displayPath(path)),
                 QByteArray("earlier game\r\n"
                            "5, 3, 10:15:32 AM,7/9/2013\r\n"
                            "7, 10:16:00 AM,7/9/2013\r\n"));
    }

    void createsTheFileWhenMissing()
    {
        QTemporaryDir dir;
        const std::filesystem::path path = gameLogPath(nativePath(dir.path()));
        QVERIFY(appendGameLine(path, u"1, "_s, clock).ok);
        QCOMPARE(fileBytes(displayPath(path)), QByteArray("1, 10:15:32 AM,7/9/2013\r\n"));
    }

    void failuresLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder named Games.dat") << u"folder"_s;
        QTest::newRow("a missing program folder") << u"missing folder"_s;
        QTest::newRow("a link to a device (/dev/full)") << u"device"_s;
    }

    void failuresLeaveTheFileAsItWas()
    {
        QFETCH(QString, target);
        QTemporaryDir dir;
        QString path = dir.filePath(u"Games.dat"_s);
        if (target == u"folder")
            QVERIFY(QDir(dir.path()).mkdir(u"Games.dat"_s));
        else if (target == u"missing folder")
            path = dir.filePath(u"gone/Games.dat"_s);
        else
            QVERIFY(QFile::link(u"/dev/full"_s, path));

        const LogAppendResult result = appendGameLine(nativePath(path), u"9, 8, "_s, clock);
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFileInfo(path).isFile() || QFileInfo(path).size() == 0);
    }
};

QTEST_GUILESS_MAIN(GameLog)
#include "tst_game_log.moc"
