// SPDX-License-Identifier: MIT

#include "platform/folders.h"
#include "platform/paths.h"

#include <QCoreApplication>

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere {

namespace {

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

// Pushes the folder's list of names to the disk. A file system that cannot
// sync a folder (EINVAL) has nothing more to push.
bool syncFolder(const std::filesystem::path &folder, QString *error)
{
    const FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd() >= 0 && (::fsync(dir.fd()) == 0 || errno == EINVAL))
        return true;
    *error = qt_error_string(errno);
    return false;
}

// The user's home folder: HOME when it is an absolute path, otherwise the one
// the user database gives the effective user (HOME is unset under some
// service managers and in cleaned environments).
std::filesystem::path homeFolder()
{
    if (const std::filesystem::path home = qgetenv("HOME").toStdString(); home.is_absolute())
        return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(size > 0 ? size : 16384));
    passwd entry{};
    passwd *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    const std::filesystem::path home = found->pw_dir;
    return home.is_absolute() ? home : std::filesystem::path();
}

// The folders the system installs programs into, which the log never shares
// whoever runs the program: a copy run by root from /usr/bin would otherwise
// write its log there.
bool isSystemFolder(const std::filesystem::path &folder)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(folder, error);
    for (const std::filesystem::path &path : {folder.lexically_normal(), real}) {
        auto part = path.begin();
        if (path.empty() || ++part == path.end()) // "/" and its name
            continue;
        const std::string top = part->native();
        if (top == "usr" || top == "bin" || top == "sbin" || top == "opt" || top == "snap" || top.starts_with("lib"))
            return true;
    }
    return false;
}

// The folders of folder's path that are missing, innermost first.
std::vector<std::filesystem::path> missingFolders(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code status;
    for (std::filesystem::path at = folder; !std::filesystem::exists(at, status) && at != at.parent_path();
         at = at.parent_path())
        missing.push_back(at);
    return missing;
}

} // namespace

std::filesystem::path executableFolder()
{
    // The kernel's own link, as raw bytes: it follows a folder renamed while
    // the program runs, and any name survives.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            return {};
        if (std::size_t(length) < target.size()) {
            target.resize(std::size_t(length));
            return std::filesystem::path(target).parent_path();
        }
        target.resize(target.size() * 2);
    }
}

std::filesystem::path userDataFolder()
{
    // The XDG rules: a relative XDG_DATA_HOME is ignored.
    std::filesystem::path dataHome = qgetenv("XDG_DATA_HOME").toStdString();
    if (dataHome.is_relative()) {
        const std::filesystem::path home = homeFolder();
        if (home.empty())
            return {};
        dataHome = home / ".local/share";
    }
    // Where Qt's own data location for the program lies.
    for (const QString &name : {QCoreApplication::organizationName(), QCoreApplication::applicationName()}) {
        if (!name.isEmpty())
            dataHome /= nativePath(name);
    }
    return dataHome;
}

bool isWritableFolder(const std::filesystem::path &folder)
{
    if (!isAbsoluteFolder(folder) || isSystemFolder(folder))
        return false;
    // The effective user's rights, as an open would see them: a read-only
    // mount or an immutable folder refuses even root.
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool makeFolderDurably(const std::filesystem::path &folder, QString *error)
{
    const std::vector<std::filesystem::path> missing = missingFolders(folder);
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        // Another copy of the program may make the same folder meanwhile.
        if (::mkdir(made->c_str(), 0777) != 0 && errno != EEXIST) {
            *error = qt_error_string(errno);
            return false;
        }
        // A new folder's name lives in its parent, which a power cut could
        // otherwise leave without it.
        if (!syncFolder(made->parent_path(), error))
            return false;
    }
    return true;
}

bool syncFolderOf(const std::filesystem::path &path, QString *error)
{
    // The folder of the file itself, where the log's path is a link.
    std::error_code failed;
    const std::filesystem::path file = std::filesystem::canonical(path, failed);
    if (failed) {
        *error = QString::fromStdString(failed.message());
        return false;
    }
    return syncFolder(file.parent_path(), error);
}

} // namespace quillmere
