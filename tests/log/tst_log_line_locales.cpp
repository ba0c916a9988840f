// SPDX-License-Identifier: MIT

// The log line in every locale Qt knows, one row each: the time and date keep
// the locale's words and separators, but in one shape, ASCII digits and no
// marks, and no text the locale's formats do not hold.

#include "log/log_line.h"
#include "log_fields.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace quillmere;
using quillmere::testing::numbersIn;
using namespace Qt::StringLiterals;

namespace {

const QString drawnList = u"88, 23, 57, "_s;

// A character no log field may hold: a line break or other control, an
// invisible mark, a space other than the plain one, a digit other than 0-9,
// or the comma that parts the time from the date.
bool isForeignToTheLine(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    case QChar::Separator_Space:
        return c != u' ';
    case QChar::Number_DecimalDigit:
        return c < u'0' || c > u'9';
    default:
        return c == u',';
    }
}

// The letters a locale's format writes as they stand: quoted text, and letters
// outside the ASCII ones, which in a format are all fields.
void addLiteralLetters(QSet<char32_t> &letters, const QString &format)
{
    bool quoted = false;
    for (const char32_t c : format.toUcs4()) {
        if (c == u'\'')
            quoted = !quoted;
        else if (QChar::isLetter(c) && (quoted || c > 0x7f))
            letters.insert(c);
    }
}

// The letters the log may show: the locale's own words between the fields and
// its AM and PM texts, in either case.
QSet<char32_t> lettersAllowed(const QLocale &locale)
{
    QSet<char32_t> letters;
    addLiteralLetters(letters, locale.timeFormat(QLocale::ShortFormat));
    addLiteralLetters(letters, locale.timeFormat(QLocale::LongFormat));
    addLiteralLetters(letters, locale.dateFormat(QLocale::ShortFormat));
    for (const QString &dayHalf : {locale.amText(), locale.pmText()}) {
        for (const QString &text : {dayHalf, dayHalf.toUpper(), dayHalf.toLower()}) {
            for (const char32_t c : text.toUcs4())
                letters.insert(c);
        }
    }
    return letters;
}

// Where the field holds a character the line may not: nothing when all is well.
QString whatIsWrongIn(const QString &field, const QSet<char32_t> &lettersAllowed)
{
    for (const char32_t c : field.toUcs4()) {
        if (isForeignToTheLine(c) || (QChar::isLetter(c) && !lettersAllowed.contains(c)))
            return u"U+%1 in \"%2\""_s.arg(uint(c), 4, 16, QChar(u'0')).arg(field);
    }
    return QString();
}

// The locale's AM or PM text as a log line can hold it: plain spaces, no marks.
QString dayHalfText(const QLocale &locale, QTime time)
{
    QString text;
    for (const QChar c : time.hour() < 12 ? locale.amText() : locale.pmText()) {
        if (c.category() == QChar::Separator_Space)
            text += u' ';
        else if (c.category() != QChar::Other_Format)
            text += c;
    }
    return text;
}

} // namespace

class LogLineLocales : public QObject
{
    Q_OBJECT

private slots:
    void oneShapeInEveryLocale_data()
    {
        QTest::addColumn<QLocale>("locale");

        const QList<QLocale> locales =
            QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        QVERIFY(locales.size() > 300);
        // Locales of one name in two scripts ("sr_RS", Cyrillic and Latin) are
        // told apart by their script.
        QHash<QString, int> sharingName;
        for (const QLocale &locale : locales)
            ++sharingName[locale.name()];
        for (const QLocale &locale : locales) {
            QString name = locale.name();
            if (sharingName.value(name) > 1)
                name += u' ' + QLocale::scriptToString(locale.script());
            QTest::newRow(qPrintable(name)) << locale;
        }
    }

    // Times and dates chosen so that each number in the fields is told apart
    // from the others; the afternoon first, to learn whether the locale counts
    // hours to twelve.
    void oneShapeInEveryLocale()
    {
        QFETCH(QLocale, locale);

        const QSet<char32_t> letters = lettersAllowed(locale);
        bool twelveHours = false;
        QString dateShape;
        for (const QTime time : {QTime(22, 5, 7), QTime(10, 15, 32)}) {
            for (const QDate date : {QDate(2026, 12, 13), QDate(2013, 7, 9)}) {
                const QString line = logLine(drawnList, time, date, locale);
                QVERIFY2(line.startsWith(drawnList) && line.endsWith(u"\r\n"_s), qPrintable(line));
                const QString fields = line.sliced(drawnList.size()).chopped(2);
                const qsizetype comma = fields.indexOf(u',');
                QVERIFY2(comma >= 0, qPrintable(fields));
                const QString timeText = fields.first(comma);
                const QString dateText = fields.sliced(comma + 1);
                for (const QString &field : {timeText, dateText}) {
                    const QString wrong = whatIsWrongIn(field, letters);
                    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
                }

                const QList<int> clock = numbersIn(timeText);
                QVERIFY2(clock.size() == 3 && clock[1] == time.minute() && clock[2] == time.second(),
                         qPrintable(timeText));
                if (time.hour() > 12 && clock[0] == time.hour() - 12)
                    twelveHours = true;
                QVERIFY2(clock[0] == (twelveHours ? time.hour() % 12 : time.hour()), qPrintable(timeText));
                // Counted to twelve, the hour says which half of the day it is in.
                if (twelveHours)
                    QVERIFY2(timeText.contains(dayHalfText(locale, time), Qt::CaseInsensitive), qPrintable(timeText));

                QList<int> calendar = numbersIn(dateText);
                QList<int> expected{date.day(), date.month(), date.year()};
                std::sort(calendar.begin(), calendar.end());
                std::sort(expected.begin(), expected.end());
                QVERIFY2(calendar == expected, qPrintable(dateText));
                QVERIFY2(dateText.contains(QString::number(date.year())), qPrintable(dateText));
                // No month or day names: between the numbers, every date reads alike.
                QString shape = dateText;
                shape.replace(QRegularExpression(u"[0-9]+"_s), u"#"_s);
                if (dateShape.isNull())
                    dateShape = shape;
                QCOMPARE(shape, dateShape);
            }
        }
    }
};

QTEST_GUILESS_MAIN(LogLineLocales)
#include "tst_log_line_locales.moc"
