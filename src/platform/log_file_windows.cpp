// SPDX-License-Identifier: MIT

#include "platform/log_file.h"
#include "platform/windows_error.h"

#include <algorithm>

#include <windows.h>

namespace quillmere {

namespace {

HANDLE asHandle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Other copies of the program open the log at the same time and take turns by
// the lock; a program that opens it without sharing (a spreadsheet, an
// editor) makes our open fail with a sharing violation instead, for as long
// as it holds the file: a lock of its own, waited for as one.
constexpr DWORD shareWithOthers = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lock covers every byte the file has or may get.
bool lockWholeFile(HANDLE file)
{
    OVERLAPPED fromStart = {};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &fromStart);
}

void unlockWholeFile(HANDLE file)
{
    OVERLAPPED fromStart = {};
    UnlockFileEx(file, 0, MAXDWORD, MAXDWORD, &fromStart); // fails harmlessly when not locked
}

// Opens path with `access`, making the file when it is missing; *created
// tells which. A file made here may be taken out of its folder again, so its
// handle may delete it.
HANDLE openOrCreate(const std::filesystem::path &path, DWORD access, bool *created)
{
    *created = false;
    HANDLE file = INVALID_HANDLE_VALUE;
    // A file made elsewhere between the two calls is opened as it is.
    for (int attempt = 0; attempt < 3; ++attempt) {
        file =
            CreateFileW(path.c_str(), access, shareWithOthers, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_NOT_FOUND)
            return file;
        file = CreateFileW(path.c_str(), access | DELETE, shareWithOthers, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        *created = file != INVALID_HANDLE_VALUE;
        if (*created || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return file;
}

} // namespace

void LogFile::close()
{
    if (m_handle == closed)
        return;
    // Closing lets go of the lock as well, but only some time later.
    unlockWholeFile(asHandle(m_handle));
    CloseHandle(asHandle(m_handle));
    m_handle = closed;
}

bool LogFile::open(const std::filesystem::path &path)
{
    close();
    m_path = path;
    // For reading too where allowed, to see how the last line ends.
    HANDLE file = openOrCreate(path, GENERIC_READ | GENERIC_WRITE, &m_created);
    m_readable = file != INVALID_HANDLE_VALUE;
    if (!m_readable && GetLastError() == ERROR_ACCESS_DENIED)
        file = openOrCreate(path, GENERIC_WRITE, &m_created); // a log that may be written but not read
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION)
        return true; // left closed: tryLock() opens it once the other program lets go
    if (file == INVALID_HANDLE_VALUE)
        return fail(lastWindowsErrorText());
    m_handle = reinterpret_cast<std::intptr_t>(file);

    // Pipes, consoles and devices (NUL, COM1): a write there is no line in a log.
    if (GetFileType(file) != FILE_TYPE_DISK)
        return fail(QStringLiteral("Not a regular file"));
    return true;
}

LogFile::LockTry LogFile::tryLock()
{
    if (m_handle == closed) { // held open elsewhere without sharing when last tried
        if (!open(m_path))
            return LockTry::Failed;
        if (m_handle == closed)
            return LockTry::HeldElsewhere;
    }
    if (lockWholeFile(asHandle(m_handle)))
        return LockTry::Taken;
    const DWORD error = GetLastError();
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
        return LockTry::HeldElsewhere;
    fail(windowsErrorText(error));
    return LockTry::Failed;
}

std::optional<bool> LogFile::isInFolder()
{
    FILE_STANDARD_INFO status = {};
    if (!GetFileInformationByHandleEx(asHandle(m_handle), FileStandardInfo, &status, sizeof status)) {
        fail(lastWindowsErrorText());
        return std::nullopt;
    }
    return !status.DeletePending;
}

std::optional<qint64> LogFile::size()
{
    LARGE_INTEGER length = {};
    if (!GetFileSizeEx(asHandle(m_handle), &length)) {
        fail(lastWindowsErrorText());
        return std::nullopt;
    }
    return qint64(length.QuadPart);
}

std::optional<QByteArray> LogFile::read(qint64 offset, qint64 count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    qint64 done = 0;
    while (done < count) {
        OVERLAPPED at = {};
        at.Offset = DWORD(quint64(offset + done));
        at.OffsetHigh = DWORD(quint64(offset + done) >> 32);
        DWORD got = 0;
        const auto wanted = DWORD(std::min<qint64>(count - done, MAXDWORD));
        if (!ReadFile(asHandle(m_handle), bytes.data() + done, wanted, &got, &at)) {
            if (GetLastError() == ERROR_HANDLE_EOF)
                break;
            fail(lastWindowsErrorText());
            return std::nullopt;
        }
        if (got == 0)
            break; // the end of the file
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// Each write goes to the file's end as it is then, like O_APPEND. A write that
// stops short is followed by another for the rest, which then fails with the
// reason.
bool LogFile::append(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        OVERLAPPED atTheEnd = {};
        atTheEnd.Offset = MAXDWORD;
        atTheEnd.OffsetHigh = MAXDWORD;
        DWORD done = 0;
        const auto wanted = DWORD(std::min<qsizetype>(bytes.size() - written, MAXDWORD));
        if (!WriteFile(asHandle(m_handle), bytes.constData() + written, wanted, &done, &atTheEnd))
            return fail(lastWindowsErrorText());
        if (done == 0)
            return fail(windowsErrorText(ERROR_DISK_FULL));
        written += done;
    }
    return true;
}

bool LogFile::sync()
{
    return FlushFileBuffers(asHandle(m_handle)) || fail(lastWindowsErrorText());
}

bool LogFile::truncate(qint64 length)
{
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(asHandle(m_handle), FileEndOfFileInfo, &end, sizeof end)
        || fail(lastWindowsErrorText());
}

bool LogFile::removeFromFolder()
{
    // The handle names this very file, whatever its name leads to now; the
    // name goes once the last handle to it is closed, and until then no one
    // else opens it.
    FILE_DISPOSITION_INFO remove = {};
    remove.DeleteFile = TRUE;
    return SetFileInformationByHandle(asHandle(m_handle), FileDispositionInfo, &remove, sizeof remove)
        || fail(lastWindowsErrorText());
}

} // namespace quillmere
