// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillmere::testing {

// What stops the next line from reaching Games.dat in a program folder.
enum class LogFault {
    ReadOnlyFolder,       // the folder and what is in it
    UnwritableLog,        // the log file alone cannot be opened for writing
    FolderNamedLikeLog,   // a folder, with a file in it, where the log would be
    FolderIsAFile,        // a regular file in the folder's place (ENOTDIR)
    LinkIntoSys,          // the log a link to a read-only kernel attribute
    LinkToDevFull,        // the log a link to /dev/full, a device: no regular file
    DiskFillsMidLine,     // the file may grow by only a few bytes
    HeldByAnotherProgram, // another program holds the log's lock and keeps it
};

// A fault in place, and how to take it away again.
struct Fault
{
    QString how;
    std::function<void()> remove;
    // Around each write, for faults that live in the thread's own state.
    std::function<void()> enter = [] {};
    std::function<void()> leave = [] {};
};

// Brings `fault` about for the log in `folder`, or gives nothing and says in
// `tried` why each way of doing it failed.
//
// Tests may run as root (CI does), which ignores permission bits. A fault that
// rests on permissions therefore has a list of ways to bring it about, tried in
// turn until one really stops a write from this thread: the bits themselves, a
// read-only bind mount in a private mount namespace, the immutable flag, or the
// bits again with root's override set aside.
std::optional<Fault> makeLogFault(LogFault fault, const QString &folder, QStringList *tried);

// What lies at `path`, without following links: enough to tell any change.
QByteArray snapshot(const QString &path);

} // namespace quillmere::testing
