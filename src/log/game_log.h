// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

#include <filesystem>

namespace quillmere {

// Where the log's time and date come from; two separate readings, time first.
class LogClock
{
public:
    virtual ~LogClock() = default;

    virtual QTime currentTime() const = 0;
    virtual QDate currentDate() const = 0;
};

// "Games.dat" in the given folder.
std::filesystem::path gameLogPath(const std::filesystem::path &folder);

// The time and date keep the locale's order and separators, in one shape for
// every locale: ASCII digits, no direction or other invisible marks, plain
// spaces, no comma or line break.

// The time of day as the locale writes it, always with seconds, joined to the
// minutes the way the locale joins them ("10:15:32 AM", "10.15.32").
QString logTimeText(QTime time, const QLocale &locale = QLocale());
// The locale's short date with a four-digit year and the month as a number
// ("7/9/2013"); the C locale's is "2013-07-09".
QString logDateText(QDate date, const QLocale &locale = QLocale());

// One game's record: the drawn list as shown (each number followed by ", "),
// the time, ",", the date, then CR LF.
QString logLine(const QString &drawnList, QTime time, QDate date, const QLocale &locale = QLocale());

struct LogAppendResult
{
    bool ok = false;
    QString error; // why the line is not in the file, when it is not
};

// Appends a game's line to the file at path, creating it when missing, as UTF-8,
// and flushes it (and the folder, for a new log) to disk. The time and date are
// read once the file is open. The append holds an exclusive flock, so copies
// of the program sharing the log take turns; a log whose last line is torn
// gets a line break first. Only regular files are written to, and the open
// never waits (a FIFO is refused). On any failure no part of this line stays
// behind, and nothing else in the file changes.
LogAppendResult appendGameLine(const std::filesystem::path &path, const QString &drawnList, const LogClock &clock);

} // namespace quillmere
