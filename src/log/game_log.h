// SPDX-License-Identifier: MIT

#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <filesystem>
#include <functional>
#include <optional>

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

// A line an append could not finish and could not take back either: the part
// of it that stays in the file until a retry finishes it there.
struct LineLeftInLog
{
    std::filesystem::path path;
    qint64 offset = 0;  // where the line's bytes start
    QByteArray bytes;   // the whole line, with any line break put before it
    qint64 written = 0; // how many of them are in the file
    QString whyKept;    // why they could not be taken back
};

struct LogAppendResult
{
    bool ok = false;
    QString error; // why the line is not (safely) in the file, when it is not
    // Part or all of the line in the file after all, when taking it back failed.
    std::optional<LineLeftInLog> leftInLog;
};

// Appends a game's line to the file at path as UTF-8, creating the file when
// missing, and flushes it (and the folder, for a new log) to disk. A missing
// folder fails the append with the open's own reason; why the folder is
// missing is the caller's to tell (LogLocation::folderError). The time and date are read once the file is open. The
// append holds an exclusive lock, so copies of the program sharing the log take turns; another program that holds a
// lock on the log (on Linux: flock, POSIX or OFD) for longer than a second fails the append ("in use by another
// program"), with whileWaiting called now and then meanwhile. A log whose last line is torn gets a line break first; a
// log open for reading whose last byte cannot be read fails the append rather than risk gluing the line to a fragment.
// Only regular files are written to, and the open never waits (a FIFO is refused). On failure no part of this line
// stays behind and nothing else in the file changes, and a file this append made is removed again; only where taking
// the line back fails too does the result tell what stays (leftInLog). Given
// as `earlier` to the retry, that part is finished in place, or synced when it
// is whole, rather than written a second time.
LogAppendResult appendGameLine(const std::filesystem::path &path, const QString &drawnList, const LogClock &clock,
                               const std::optional<LineLeftInLog> &earlier = std::nullopt,
                               const std::function<void()> &whileWaiting = {});

} // namespace quillmere
