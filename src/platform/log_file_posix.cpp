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

// A system call that returns 0 on success, made again while a signal interrupts it.
template<typename Call>
int retriedOnInterrupt(const Call &call)
{
    int result = 0;
    do
        result = call();
    while (result != 0 && errno == EINTR);
    return result;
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

// On Linux, flock locks and POSIX record locks (fcntl, lockf) do not see each
// other, and programs use either: the log takes one of each kind. The record
// lock is an open file description's (OFD), which also conflicts with
// process-associated record locks, and which, like flock, no close of another
// descriptor to the same file lets go of. Both go with this descriptor.
LogFile::LockTry LogFile::tryLock()
{
    const int fd = int(m_handle);
    if (retriedOnInterrupt([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) != 0) {
        if (errno == EWOULDBLOCK)
            return LockTry::HeldElsewhere;
        fail(qt_error_string(errno));
        return LockTry::Failed;
    }
    struct flock wholeFile = {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET; // from the start, l_len 0: to any end
    if (retriedOnInterrupt([fd, &wholeFile] { return ::fcntl(fd, F_OFD_SETLK, &wholeFile); }) == 0)
        return LockTry::Taken;
    const int error = errno;
    ::flock(fd, LOCK_UN); // a try that fails holds neither
    if (error == EAGAIN || error == EACCES)
        return LockTry::HeldElsewhere;
    fail(qt_error_string(error));
    return LockTry::Failed;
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
    const int fd = int(m_handle);
    return retriedOnInterrupt([fd, length] { return ::ftruncate(fd, off_t(length)); }) == 0
        || fail(qt_error_string(errno));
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
