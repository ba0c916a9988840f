// SPDX-License-Identifier: MIT

#include "logged_games.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quillmere::e2e {

namespace {

std::optional<LoggedGame> parseLogLine(const QByteArray &line)
{
    // The drawn list is every number followed by ", "; the time and the date
    // follow with a comma between them.
    static const QRegularExpression format(u"^((?:-?\\d+, )*)([^,]+),([^,]+)$"_s);
    const QRegularExpressionMatch match = format.match(QString::fromUtf8(line));
    if (!match.hasMatch())
        return std::nullopt;
    LoggedGame game;
    const QStringList numbers = match.captured(1).split(u", "_s, Qt::SkipEmptyParts);
    for (const QString &number : numbers)
        game.tickets.append(number.toInt());
    game.time = match.captured(2);
    game.date = match.captured(3);
    return game;
}

// The file's lines, each without its CR LF; nullopt when a line lacks its CR LF.
std::optional<QList<QByteArray>> logLines(const QByteArray &log)
{
    QList<QByteArray> lines = log.split('\n');
    if (lines.takeLast() != QByteArray())
        return std::nullopt; // the last line is not finished
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return std::nullopt;
        line.chop(1);
    }
    return lines;
}

} // namespace

std::optional<QList<LoggedGame>> loggedGames(const QByteArray &log)
{
    const std::optional<QList<QByteArray>> lines = logLines(log);
    if (!lines)
        return std::nullopt;
    QList<LoggedGame> games;
    for (const QByteArray &line : *lines) {
        const std::optional<LoggedGame> game = parseLogLine(line);
        if (!game)
            return std::nullopt;
        games.append(*game);
    }
    return games;
}

} // namespace quillmere::e2e
