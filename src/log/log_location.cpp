// SPDX-License-Identifier: MIT

#include "log/log_location.h"

#include "log/game_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace quillmere {

namespace {

// Whether this user may create and write files in folder right now: an
// absolute path to an existing folder, on a mount that takes writes, that the
// kernel's own permission check (root's overrides included) lets us write to.
bool isWritableFolder(const QString &folder)
{
    // An empty path would make the log "/Games.dat", a relative one a file
    // wherever the program happened to be started.
    if (folder.isEmpty() || QDir::isRelativePath(folder) || !QFileInfo(folder).isDir())
        return false;
    // The effective user's rights, as an open would see them: a read-only
    // mount or an immutable folder refuses even root.
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

QString gameLogLocation(const QString &programFolder, const QString &dataFolder)
{
    if (isWritableFolder(programFolder))
        return gameLogPath(programFolder);
    if (dataFolder.isEmpty() || QDir::isRelativePath(dataFolder))
        return {};
    // A folder that cannot be made shows up as the append's own failure, with
    // the path it tried.
    QDir().mkpath(dataFolder);
    return gameLogPath(dataFolder);
}

} // namespace quillmere
