// SPDX-License-Identifier: MIT

// The log line's text: the locale's own time and short date, brought to one
// shape that reads the same in every locale (ASCII digits, no invisible marks,
// a numeric date, always seconds and a four-digit year).

#include "log/log_line.h"

#include <optional>

namespace quillmere {

namespace {

// A QLocale date or time format cut into its fields, runs of one unquoted
// letter ("HH", "yyyy") or Qt's AM/PM field ("AP", "a"), and the literal text
// between them, which keeps its quotes: joined again, the pieces give back the
// format.
struct FormatPiece
{
    QString text;
    bool field = false;

    QChar letter() const { return field ? text.front() : QChar(); }
};

QList<FormatPiece> splitFormat(QStringView format)
{
    QList<FormatPiece> pieces;
    const auto addLiteral = [&pieces](QStringView text) {
        if (pieces.isEmpty() || pieces.back().field)
            pieces.append({QString(), false});
        pieces.back().text += text;
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            // A quoted literal runs to the next lone quote; '' is a quote itself.
            while (end < format.size()) {
                if (format[end] == u'\'') {
                    if (end + 1 < format.size() && format[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    ++end;
                    break;
                }
                ++end;
            }
            addLiteral(format.sliced(i, end - i));
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
            if ((c == u'a' || c == u'A') && end < format.size() && (format[end] == u'p' || format[end] == u'P')) {
                ++end;
            } else {
                while (end < format.size() && format[end] == c)
                    ++end;
            }
            pieces.append({format.sliced(i, end - i).toString(), true});
        } else {
            addLiteral(format.sliced(i, 1));
        }
        i = end;
    }
    return pieces;
}

bool isSpaceOrMark(QChar c)
{
    return c.category() == QChar::Separator_Space || c.category() == QChar::Other_Format;
}

// The format with only fields Qt writes: Qt 6.4 copies a letter it does not
// know into the text as it stands. A day period ("B", "in the afternoon")
// becomes Qt's AM/PM, which a twelve-hour "h" needs beside it. Any other such
// letter goes, and with it the spaces and marks after it, or, where no field
// follows, those before it, so that the fields around it stay apart.
QList<FormatPiece> withQtFieldsOnly(QList<FormatPiece> pieces)
{
    bool fieldAfter = false;
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        FormatPiece &piece = pieces[i];
        if (!piece.field)
            continue;
        if (piece.letter() == u'b' || piece.letter() == u'B')
            piece.text = QStringLiteral("AP");
        if (QStringView(u"dMyhHmsaAzt").contains(piece.letter())) {
            fieldAfter = true;
            continue;
        }
        if (fieldAfter && i + 1 < pieces.size() && !pieces[i + 1].field) {
            QString &after = pieces[i + 1].text;
            while (!after.isEmpty() && isSpaceOrMark(after.front()))
                after.remove(0, 1);
        } else if (!fieldAfter && i > 0 && !pieces[i - 1].field) {
            QString &before = pieces[i - 1].text;
            while (!before.isEmpty() && isSpaceOrMark(before.back()))
                before.chop(1);
        }
        pieces.removeAt(i);
    }
    // Literals that met where a field went are one literal again.
    QList<FormatPiece> joined;
    for (const FormatPiece &piece : pieces) {
        if (!piece.field && piece.text.isEmpty())
            continue;
        if (!piece.field && !joined.isEmpty() && !joined.back().field)
            joined.back().text += piece.text;
        else
            joined.append(piece);
    }
    return joined;
}

QString joinFormat(const QList<FormatPiece> &pieces)
{
    QString format;
    for (const FormatPiece &piece : pieces)
        format += piece.text;
    return format;
}

qsizetype findField(const QList<FormatPiece> &pieces, QStringView letters, qsizetype from = 0)
{
    for (qsizetype i = from; i < pieces.size(); ++i) {
        if (pieces[i].field && letters.contains(pieces[i].letter()))
            return i;
    }
    return -1;
}

// The literal between the hour and the minute field and, where the format has
// them, between the minutes and the seconds.
struct TimeSeparators
{
    qsizetype minuteField = -1;
    QString hourMinute;
    std::optional<QString> minuteSecond;
};

// The literal right after pieces[field] when the next field has one of
// `letters`: "" when they touch, nothing when another field stands between.
std::optional<QString> literalBefore(const QList<FormatPiece> &pieces, qsizetype field, QStringView letters)
{
    const qsizetype next = field + 1;
    if (next < pieces.size() && pieces[next].field)
        return letters.contains(pieces[next].letter()) ? std::optional<QString>(QString()) : std::nullopt;
    if (next + 1 < pieces.size() && letters.contains(pieces[next + 1].letter()))
        return pieces[next].text;
    return std::nullopt;
}

std::optional<TimeSeparators> timeSeparators(const QList<FormatPiece> &pieces)
{
    const qsizetype hour = findField(pieces, u"hH");
    if (hour < 0)
        return std::nullopt;
    const std::optional<QString> hourMinute = literalBefore(pieces, hour, u"m");
    if (!hourMinute)
        return std::nullopt;
    TimeSeparators separators;
    separators.minuteField = findField(pieces, u"m", hour);
    separators.hourMinute = *hourMinute;
    separators.minuteSecond = literalBefore(pieces, separators.minuteField, u"s");
    return separators;
}

// The short time format with seconds after the minutes. Their separator is
// the one the locale's long format puts before its seconds ("H.mm.ss" in
// Finnish, "HH 'h' mm 'min' ss" in Canadian French), as long as that format
// joins hours and minutes the way the short one does. A long format in
// another style ("H時mm分ss秒" beside "H:mm") lends nothing; the seconds then
// follow the short format's own separator between hours and minutes.
QString timeFormatWithSeconds(const QLocale &locale)
{
    QList<FormatPiece> pieces = withQtFieldsOnly(splitFormat(locale.timeFormat(QLocale::ShortFormat)));
    if (findField(pieces, u"s") >= 0)
        return joinFormat(pieces);
    const std::optional<TimeSeparators> shortSeparators = timeSeparators(pieces);
    if (!shortSeparators) // no "hours, then minutes" to add seconds to
        return joinFormat(pieces);

    QString separator = shortSeparators->hourMinute;
    const std::optional<TimeSeparators> longSeparators =
        timeSeparators(withQtFieldsOnly(splitFormat(locale.timeFormat(QLocale::LongFormat))));
    if (longSeparators && longSeparators->minuteSecond && longSeparators->hourMinute == separator)
        separator = *longSeparators->minuteSecond;
    const qsizetype after = shortSeparators->minuteField + 1;
    pieces.insert(after, {QStringLiteral("ss"), true});
    if (!separator.isEmpty())
        pieces.insert(after, {separator, false});
    return joinFormat(pieces);
}

// The short date format with a four-digit year and the month as a number.
// The C locale's short date has a month name; it gets the ISO date instead.
QString numericDateFormat(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QStringLiteral("yyyy-MM-dd");
    QList<FormatPiece> pieces = withQtFieldsOnly(splitFormat(locale.dateFormat(QLocale::ShortFormat)));
    for (FormatPiece &piece : pieces) {
        if (piece.letter() == u'y')
            piece.text = QStringLiteral("yyyy");
        else if (piece.letter() == u'M' && piece.text.size() > 2)
            piece.text = QStringLiteral("MM");
    }
    return joinFormat(pieces);
}

// One shape of text in every locale: each decimal digit of any script becomes
// its ASCII digit, invisible format characters (direction marks, joiners) go,
// and every kind of space becomes a plain one.
QString plainText(const QString &text)
{
    QList<char32_t> plain;
    plain.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Number_DecimalDigit:
            plain.append(char32_t(u'0' + QChar::digitValue(c)));
            break;
        case QChar::Other_Format:
            break;
        case QChar::Separator_Space:
            plain.append(u' ');
            break;
        default:
            plain.append(c);
        }
    }
    return QString::fromUcs4(plain.constData(), plain.size());
}

// The time of day as the locale writes it, always with seconds, joined to the
// minutes the way the locale joins them ("10:15:32 AM", "10.15.32").
QString logTimeText(QTime time, const QLocale &locale)
{
    return plainText(locale.toString(time, timeFormatWithSeconds(locale)));
}

// The locale's short date with a four-digit year and the month as a number
// ("7/9/2013"); the C locale's is "2013-07-09".
QString logDateText(QDate date, const QLocale &locale)
{
    return plainText(locale.toString(date, numericDateFormat(locale)));
}

} // namespace

QString logLine(const QString &drawnList, QTime time, QDate date, const QLocale &locale)
{
    return drawnList + logTimeText(time, locale) + u',' + logDateText(date, locale) + QStringLiteral("\r\n");
}

} // namespace quillmere
