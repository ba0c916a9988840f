// SPDX-License-Identifier: MIT

#include "platform/log_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

QString notARegularFile()
{
    return QStringLiteral("Not a regular file");
}

} // namespace

void LogFile::close()
{
    if (m_handle != closed)
        ::close(int(m_handle)); // lets go of the lock too
    m_handle = closed;
}

bool LogFile::open(const std::filesystem::path &path)
{
    close();
    m_path = path;
    // O_NONBLOCK keeps a FIFO from holding the window. The file is made with
    // O_EXCL first, which tells whether this open made it.
    const auto openWith = [&](int access) {
        constexpr int flags = O_APPEND | O_NONBLOCK | O_CLOEXEC;
        int fd = ::open(path.c_str(), access | flags | O_CREAT | O_EXCL, 0666);
        m_created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(path.c_str(), access | flags | O_CREAT, 0666);
        return fd;
    };
    // For reading too where allowed, to see how the last line ends.
    int fd = openWith(O_RDWR);
    m_readable = fd >= 0;
    if (fd < 0 && errno == EACCES)
        fd = openWith(O_WRONLY);  // a log that may be written but not read
    if (fd < 0 && errno == ENXIO) // a FIFO without a reader, a socket, a device without its driver
        return fail(notARegularFile());
    if (fd < 0)
        return fail(qt_error_string(errno));
    m_handle = fd;

    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return fail(qt_error_string(errno));
    // FIFOs, sockets and devices: a write there is no line in a log.
    if (!S_ISREG(status.st_mode))
        return fail(notARegularFile());
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK); // a plain file from here on
    return true;
}

LogFile::LockTry LogFile::tryLock()
{
    for (;;) {
        if (::flock(int(m_handle), LOCK_EX | LOCK_NB) == 0)
            return LockTry::Taken;
        if (errno == EWOULDBLOCK)
            return LockTry::HeldElsewhere;
        if (errno != EINTR) {
            fail(qt_error_string(errno));
            return LockTry::Failed;
        }
    }
}

std::optional<bool> LogFile::isInFolder()
{
    struct stat status = {};
    if (::fstat(int(m_handle), &status) != 0) {
        fail(qt_error_string(errno));
        return std::nullopt;
    }
    return status.st_nlink > 0;
}

std::optional<qint64> LogFile::size()
{
    struct stat status = {};
    if (::fstat(int(m_handle), &status) != 0) {
        fail(qt_error_string(errno));
        return std::nullopt;
    }
    return qint64(status.st_size);
}

std::optional<QByteArray> LogFile::read(qint64 offset, qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        const ssize_t result =
            ::pread(int(m_handle), bytes.data() + done, std::size_t(count - done), off_t(offset + done));
        if (result > 0)
            done += result;
        else if (result == 0)
            break; // the end of the file
        else if (errno != EINTR) {
            fail(qt_error_string(errno));
            return std::nullopt;
        }
    }
    bytes.truncate(done);
    return bytes;
}

// A write that stops short (the disk filled, the file may grow no more) is
// followed by another for the rest, which then fails with the reason.
bool LogFile::append(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::write(int(m_handle), bytes.constData() + written, std::size_t(bytes.size() - written));
        if (result > 0)
            written += result;
        else if (result == 0 || errno != EINTR)
            return fail(qt_error_string(result == 0 ? EIO : errno));
    }
    return true;
}

bool LogFile::sync()
{
    if (::fsync(int(m_handle)) == 0)
        return true;
    return fail(qt_error_string(errno));
}

bool LogFile::truncate(qint64 length)
{
    int result = 0;
    do
        result = ::ftruncate(int(m_handle), off_t(length));
    while (result != 0 && errno == EINTR);
    return result == 0 || fail(qt_error_string(errno));
}

bool LogFile::removeFromFolder()
{
    // Only while the name still leads to this very file.
    struct stat open = {};
    struct stat named = {};
    if (::fstat(int(m_handle), &open) != 0 || ::lstat(m_path.c_str(), &named) != 0)
        return fail(qt_error_string(errno));
    if (open.st_dev != named.st_dev || open.st_ino != named.st_ino)
        return fail(QStringLiteral("The log was replaced"));
    if (::unlink(m_path.c_str()) != 0)
        return fail(qt_error_string(errno));
    return true;
}

} // namespace quillmere
