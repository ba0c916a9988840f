// SPDX-License-Identifier: MIT

#include "log/game_log.h"

#include "platform/folders.h"
#include "platform/log_file.h"

namespace quillmere {

namespace {

// How long an append waits for another copy's turn with the log.
constexpr std::chrono::milliseconds lockPatience = std::chrono::hours(24 * 365);

// What must go before a line appended at `end` so that it starts a line of
// its own: a log torn in the middle of a line, or written by someone else
// without a last line break, keeps its fragment on a line of its own.
QByteArray lineBreakNeededAt(LogFile &log, qint64 end)
{
    if (end == 0 || !log.isReadable())
        return {};
    const std::optional<QByteArray> last = log.read(end - 1, 1);
    if (!last || last->size() != 1 || last->front() == '\n') // an unreadable log is taken as complete
        return {};
    return last->front() == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

} // namespace

std::filesystem::path gameLogPath(const std::filesystem::path &folder)
{
    return folder / "Games.dat";
}

LogAppendResult appendGameLine(const std::filesystem::path &path, const QString &drawnList, const LogClock &clock)
{
    LogFile log;
    if (!log.open(path))
        return {false, log.errorString()};

    // The time of the close, not of a wait for another copy's lock.
    const QTime time = clock.currentTime();
    const QDate date = clock.currentDate();
    const QByteArray line = logLine(drawnList, time, date).toUtf8();

    // Another copy of the program may share the log: one append at a time,
    // from the start offset taken here until the line is on disk or taken back.
    if (!log.lock(lockPatience))
        return {false, log.errorString()};
    const std::optional<qint64> start = log.size();
    if (!start)
        return {false, log.errorString()};

    QString error;
    if (log.append(lineBreakNeededAt(log, *start) + line) && log.sync() && (*start > 0 || syncFolderOf(path, &error)))
        return {true, {}};
    if (error.isEmpty())
        error = log.errorString();

    // Take back whatever part of this append reached the file, and only that.
    if (log.truncate(*start))
        log.sync();
    return {false, error};
}

} // namespace quillmere
