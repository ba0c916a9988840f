// SPDX-License-Identifier: MIT

#include "log/game_log.h"

#include "log/log_line.h"
#include "platform/folders.h"
#include "platform/log_file.h"

#include <algorithm>

namespace quillmere {

namespace {

// How long an append waits for another copy's turn with the log before it
// tells the operator: long enough for any copy's own append, short enough that
// the window is not held.
constexpr std::chrono::milliseconds lockPatience(1000);

// What must go before a line appended at `end` so that it starts a line of
// its own: a log torn in the middle of a line, or written by someone else
// without a last line break, keeps its fragment on a line of its own. None
// when the last byte cannot be read from a log open for reading; a log that
// may only be written is taken as complete.
std::optional<QByteArray> lineBreakNeededAt(LogFile &log, qint64 end)
{
    if (end == 0 || !log.isReadable())
        return QByteArray();
    const std::optional<QByteArray> last = log.read(end - 1, 1);
    if (!last)
        return std::nullopt;
    if (last->size() != 1) // the file shrank meanwhile, which a lock cannot stop
        return QByteArray();
    if (last->front() == '\n')
        return QByteArray();
    return last->front() == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

// Whether the log still holds, where an earlier append left it, the part of
// the line that append wrote: a log that may only be written is trusted only
// when that part is still its end.
bool stillHolds(LogFile &log, const LineLeftInLog &earlier, qint64 size)
{
    const qint64 end = earlier.offset + earlier.written;
    if (!log.isReadable())
        return size == end;
    if (size < end)
        return false;
    const std::optional<QByteArray> bytes = log.read(earlier.offset, earlier.written);
    return bytes && *bytes == earlier.bytes.left(earlier.written);
}

LogAppendResult failedWith(const QString &error)
{
    return {false, error, std::nullopt};
}

} // namespace

std::filesystem::path gameLogPath(const std::filesystem::path &folder)
{
    return folder / "Games.dat";
}

LogAppendResult appendGameLine(const std::filesystem::path &path, const QString &drawnList, const LogClock &clock,
                               const std::optional<LineLeftInLog> &earlier, const std::function<void()> &whileWaiting)
{
    LogFile log;
    if (!log.open(path))
        return failedWith(log.errorString());

    // The time of the close, not of a wait for another copy's lock.
    const QTime time = clock.currentTime();
    const QDate date = clock.currentDate();
    const QByteArray line = logLine(drawnList, time, date).toUtf8();

    // Another copy of the program may share the log: one append at a time,
    // from the start offset taken here until the line is on disk or taken back.
    if (!log.lock(lockPatience, whileWaiting))
        return failedWith(log.errorString());
    const std::optional<qint64> size = log.size();
    if (!size)
        return failedWith(log.errorString());

    // What goes in: the rest of a line an earlier try left in this file (all
    // of it there already when only its sync failed), or a line of its own.
    LineLeftInLog pending{path, *size, {}, 0, {}};
    if (earlier && earlier->path == path && stillHolds(log, *earlier, *size)
        && (earlier->written == earlier->bytes.size() || earlier->offset + earlier->written == *size)) {
        pending = *earlier;
    } else {
        const std::optional<QByteArray> lineBreak = lineBreakNeededAt(log, *size);
        if (!lineBreak)
            return failedWith(log.errorString());
        pending.bytes = *lineBreak + line;
    }

    QString error;
    if (log.append(pending.bytes.mid(pending.written)) && log.sync()
        && (pending.offset > 0 || syncFolderOf(path, &error)))
        return {true, {}, std::nullopt};
    if (error.isEmpty())
        error = log.errorString();

    // Take back whatever part of this line reached the file, and only that; a
    // file this append made goes again, as nothing but this line is in it.
    bool takenBack = log.truncate(pending.offset);
    if (takenBack)
        log.sync();
    else
        pending.whyKept = log.errorString();
    if (pending.offset == 0 && log.createdByOpen() && log.removeFromFolder())
        takenBack = true;
    if (takenBack)
        return failedWith(error);
    const std::optional<qint64> sizeAfter = log.size();
    pending.written = sizeAfter ? std::clamp(*sizeAfter - pending.offset, qint64(0), qint64(pending.bytes.size()))
                                : qint64(pending.bytes.size());
    if (pending.written == 0)
        return failedWith(error); // nothing of the line went in
    return {false, error, pending};
}

} // namespace quillmere
