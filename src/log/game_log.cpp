#include "game_log.h"

#include <QFile>

#include <cerrno>

#include <unistd.h>

namespace quillmere {

namespace {

// Writes all of bytes. A write that stops short (the disk filled, the file may
// grow no more) is followed by another for the rest, which then fails with the
// reason; QFile would report the short count with no reason at all.
bool writeAll(int fd, const QByteArray &bytes, QString *error)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(fd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (result > 0) {
            written += result;
        } else if (result == 0 || errno != EINTR) {
            *error = qt_error_string(result == 0 ? EIO : errno);
            return false;
        }
    }
    return true;
}

// Pushes the line to the disk. Special files that cannot be synced (EINVAL)
// have nothing to push.
bool syncToDisk(int fd, QString *error)
{
    if (::fsync(fd) == 0 || errno == EINVAL)
        return true;
    *error = qt_error_string(errno);
    return false;
}

} // namespace

QString gameLogPath(const QString &folder)
{
    return folder + QStringLiteral("/Games.dat");
}

LogAppendResult appendGameLine(const QString &path, const QString &drawnList, const LogClock &clock)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return {false, file.errorString()};
    const qint64 sizeBefore = file.size();

    const QTime time = clock.currentTime();
    const QDate date = clock.currentDate();
    const QByteArray line = logLine(drawnList, time, date).toUtf8();

    QString error;
    if (writeAll(file.handle(), line, &error) && syncToDisk(file.handle(), &error))
        return {true, {}};

    // Take back whatever part of the line did reach the file.
    if (file.size() != sizeBefore)
        file.resize(sizeBefore);
    return {false, error};
}

} // namespace quillmere
