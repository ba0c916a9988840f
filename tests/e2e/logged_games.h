// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace quillmere::e2e {

// One line of Games.dat taken apart: the drawn list (newest first), the time text
// and the date text.
struct LoggedGame
{
    QList<int> tickets;
    QString time;
    QString date;
};

// Every game in the log, in file order; nullopt when a line is not a game's or
// lacks its CR LF.
std::optional<QList<LoggedGame>> loggedGames(const QByteArray &log);

} // namespace quillmere::e2e
