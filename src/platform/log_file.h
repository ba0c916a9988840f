// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace quillmere {

// The game log as one open file: the few operations the append is built from,
// the same on every platform. A failed call leaves its reason in errorString().
class LogFile
{
public:
    LogFile();
    ~LogFile(); // unlocks and closes
    Q_DISABLE_COPY_MOVE(LogFile)

    // Opens path to append to, creating it when missing, for reading too where
    // the user may read it. Never waits for a reader or writer (FIFO, pipe);
    // refuses what is not a regular file on a disk. A file another program
    // holds open without sharing (Windows) is held as by a lock: open()
    // succeeds and leaves the file to lock(), which waits for it.
    bool open(const std::filesystem::path &path);
    bool createdByOpen() const { return m_created; } // whether this open() made the file
    bool isReadable() const { return m_readable; }   // opened with read access
    // The exclusive lock that copies of the program sharing the log take turns
    // with. Tries until `patience` has passed (calling whileWaiting between
    // tries, if given), then fails: another program holds the log. A file
    // another copy took out of its folder while this one waited is opened anew
    // from the path.
    bool lock(std::chrono::milliseconds patience, const std::function<void()> &whileWaiting = {});
    std::optional<qint64> size();                                // the file's length now
    std::optional<QByteArray> read(qint64 offset, qint64 count); // fewer bytes only at the end
    bool append(const QByteArray &bytes);                        // all of it, at the end
    bool sync();                                                 // fsync / FlushFileBuffers
    bool truncate(qint64 length);                                // ftruncate / SetEndOfFile
    // Takes the file's name out of its folder while it is still open and
    // locked: for a file this append created and that is still empty (unlink /
    // FileDispositionInfo).
    bool removeFromFolder();
    QString errorString() const { return m_error; }

private:
    // Records why the last call failed; returns false for the caller to pass on.
    bool fail(const QString &error)
    {
        m_error = error;
        return false;
    }
    void close();

    // One try at the lock, without waiting (log_file_posix.cpp, log_file_windows.cpp).
    enum class LockTry { Taken, HeldElsewhere, Failed };
    LockTry tryLock();
    // Whether the file still has its name in a folder; nullopt when the system
    // cannot say (the reason recorded).
    std::optional<bool> isInFolder();

    // No file open: -1 is both a closed fd and INVALID_HANDLE_VALUE.
    static constexpr std::intptr_t closed = -1;
    std::intptr_t m_handle = closed; // fd or HANDLE
    std::filesystem::path m_path;
    bool m_created = false;
    bool m_readable = false;
    QString m_error;
};

} // namespace quillmere
