// SPDX-License-Identifier: MIT

#include "log/game_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

// FIFOs, sockets and devices: a write there is no line in a log.
QString notARegularFile()
{
    return QStringLiteral("Not a regular file");
}

// A file descriptor closed when it goes out of scope.
class FileHandle
{
public:
    explicit FileHandle(int fd)
        : m_fd(fd)
    {
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Opens the log for appending, creating it when missing: for reading too
// where allowed, to see how its last line ends. O_NONBLOCK keeps a FIFO from
// holding the window.
int openLog(const QByteArray &path)
{
    constexpr int flags = O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC;
    const int fd = ::open(path.constData(), O_RDWR | flags, 0666);
    if (fd >= 0 || errno != EACCES)
        return fd;
    return ::open(path.constData(), O_WRONLY | flags, 0666); // a log that may be written but not read
}

bool lockExclusively(int fd)
{
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

// What must go before a line appended at `end` so that it starts a line of
// its own: a log torn in the middle of a line, or written by someone else
// without a last line break, keeps its fragment on a line of its own.
QByteArray lineBreakNeededAt(int fd, off_t end)
{
    char last = '\n';
    if (end == 0 || ::pread(fd, &last, 1, end - 1) != 1) // an unreadable log is taken as complete
        return {};
    if (last == '\n')
        return {};
    return last == '\r' ? QByteArray("\n") : QByteArray("\r\n");
}

// Writes all of bytes. A write that stops short (the disk filled, the file may
// grow no more) is followed by another for the rest, which then fails with the
// reason.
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

bool syncToDisk(int fd, QString *error)
{
    if (::fsync(fd) == 0)
        return true;
    *error = qt_error_string(errno);
    return false;
}

// A new file's name lives in its folder: until the folder is synced too, a
// power cut can take the file, and the game in it, away again. (The folder of
// the file itself, where Games.dat is a link.) A file system that cannot sync
// a folder (EINVAL) has nothing more to push.
bool syncFolderOf(const QString &path, QString *error)
{
    const QString folder = QFileInfo(QFileInfo(path).canonicalFilePath()).absolutePath();
    const FileHandle dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0 && (::fsync(dir.fd()) == 0 || errno == EINVAL))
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
    const FileHandle log(openLog(QFile::encodeName(path)));
    if (log.fd() < 0) // ENXIO: a FIFO without a reader, a socket, a device without its driver
        return {false, errno == ENXIO ? notARegularFile() : qt_error_string(errno)};
    struct stat status = {};
    if (::fstat(log.fd(), &status) != 0)
        return {false, qt_error_string(errno)};
    if (!S_ISREG(status.st_mode))
        return {false, notARegularFile()};
    ::fcntl(log.fd(), F_SETFL, ::fcntl(log.fd(), F_GETFL) & ~O_NONBLOCK); // a plain file from here on

    // The time of the close, not of a wait for another copy's lock.
    const QTime time = clock.currentTime();
    const QDate date = clock.currentDate();
    const QByteArray line = logLine(drawnList, time, date).toUtf8();

    // Another copy of the program may share the log: one append at a time,
    // from the start offset taken here until the line is on disk or taken back.
    if (!lockExclusively(log.fd()))
        return {false, qt_error_string(errno)};
    const off_t start = ::lseek(log.fd(), 0, SEEK_END);
    if (start < 0)
        return {false, qt_error_string(errno)};

    QString error;
    if (writeAll(log.fd(), lineBreakNeededAt(log.fd(), start) + line, &error) && syncToDisk(log.fd(), &error)
        && (start > 0 || syncFolderOf(path, &error)))
        return {true, {}};

    // Take back whatever part of this append reached the file, and only that.
    if (::ftruncate(log.fd(), start) == 0)
        ::fsync(log.fd());
    return {false, error};
}

} // namespace quillmere
