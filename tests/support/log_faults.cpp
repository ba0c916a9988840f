// SPDX-License-Identifier: MIT

#include "log_faults.h"

#include "file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quillmere::testing {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

QByteArray path8(const QString &path)
{
    return QFile::encodeName(path);
}

void setMode(const QStringList &paths, mode_t directory, mode_t file)
{
    for (const QString &path : paths)
        ::chmod(path8(path).constData(), QFileInfo(path).isDir() ? directory : file);
}

bool setImmutable(const QString &path, bool on, int *error)
{
    const int fd = ::open(path8(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    *error = errno;
    ::close(fd);
    return done;
}

// The mounts below stay in this thread's own copy of the mount table, made once.
bool ownMountNamespace(int *error)
{
    static const int result = [] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errno;
        return 0;
    }();
    *error = result;
    return result == 0;
}

// Ways to make `paths` (a folder and what is in it, or one file) read-only.
std::optional<Fault> byPermissionBits(const QStringList &paths)
{
    setMode(paths, 0555, 0444);
    return Fault{u"permission bits"_s, [paths] { setMode(paths, 0755, 0644); }};
}

std::optional<Fault> byReadOnlyMount(const QString &target, QStringList *tried)
{
    int error = 0;
    const QByteArray path = path8(target);
    if (!ownMountNamespace(&error)) {
        tried->append(u"read-only bind mount: no mount namespace: "_s + errnoText(error));
        return std::nullopt;
    }
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        tried->append(u"read-only bind mount: "_s + errnoText(errno));
        return std::nullopt;
    }
    if (::mount(nullptr, path.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        tried->append(u"read-only bind mount: "_s + errnoText(errno));
        ::umount2(path.constData(), MNT_DETACH);
        return std::nullopt;
    }
    return Fault{u"read-only bind mount"_s, [path] { ::umount2(path.constData(), MNT_DETACH); }};
}

std::optional<Fault> byImmutableFlag(const QStringList &paths, QStringList *tried)
{
    QStringList done;
    const auto undo = [](const QStringList &set) {
        int ignored = 0;
        for (const QString &path : set)
            setImmutable(path, false, &ignored);
    };
    for (const QString &path : paths) {
        int error = 0;
        if (!setImmutable(path, true, &error)) {
            undo(done);
            tried->append(u"immutable flag: "_s + errnoText(error));
            return std::nullopt;
        }
        done.append(path);
    }
    return Fault{u"immutable flag"_s, [done, undo] { undo(done); }};
}

// Root with its override of permission bits set aside, in this thread only:
// the bits count again, as for any operator. Lowering the effective set needs
// no privilege, and the permitted set brings it back afterwards.
std::optional<Fault> byPermissionBitsWithoutOverride(const QStringList &paths, QStringList *tried)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    auto saved = std::make_shared<std::array<__user_cap_data_struct, 2>>();
    if (::syscall(SYS_capget, &header, saved->data()) != 0) {
        tried->append(u"setting aside the override: "_s + errnoText(errno));
        return std::nullopt;
    }
    setMode(paths, 0555, 0444);
    Fault fault{u"permission bits with the override capabilities set aside"_s, [paths] { setMode(paths, 0755, 0644); }};
    fault.enter = [saved] {
        std::array<__user_cap_data_struct, 2> lowered = *saved;
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &h, lowered.data());
    };
    fault.leave = [saved] {
        __user_cap_header_struct h{_LINUX_CAPABILITY_VERSION_3, 0};
        ::syscall(SYS_capset, &h, saved->data());
    };
    return fault;
}

// Whether the log at `path` still opens for appending while `fault` is in place.
bool logOpens(const QString &path, const Fault &fault)
{
    const bool existed = QFileInfo::exists(path);
    fault.enter();
    QFile file(path);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
    file.close();
    fault.leave();
    if (opened && !existed)
        QFile::remove(path); // the probe leaves nothing behind
    return opened;
}

// A read-only attribute of the kernel, which refuses opening for writing even
// to root, or nothing when /sys is not sysfs.
QString readOnlySysfsFile()
{
    struct statfs fs = {};
    if (::statfs("/sys", &fs) != 0 || fs.f_type != 0x62656572 /* SYSFS_MAGIC */)
        return {};
    for (const QString &candidate : {u"/sys/kernel/uevent_seqnum"_s, u"/sys/kernel/address_bits"_s}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

// `target`, the log's folder with the log in it or the log alone, read-only by
// the first way that stops this thread from opening the log for appending.
std::optional<Fault> readOnly(const QString &target, const QString &log, QStringList *tried)
{
    const bool wholeFolder = target != log;
    QStringList paths{target};
    if (wholeFolder && QFileInfo::exists(log))
        paths.append(log);
    const std::function<std::optional<Fault>()> ways[] = {
        [&] { return byPermissionBits(paths); },
        [&] { return byReadOnlyMount(target, tried); },
        [&] { return byImmutableFlag(paths, tried); },
        [&] { return byPermissionBitsWithoutOverride(paths, tried); },
    };
    // The mount comes before the flag for a folder, after it for a file:
    // between the two faults both are seen at work.
    const int order[] = {0, wholeFolder ? 1 : 2, wholeFolder ? 2 : 1, 3};
    for (int i : order) {
        std::optional<Fault> attempt = ways[i]();
        if (!attempt)
            continue;
        if (!logOpens(log, *attempt))
            return attempt;
        tried->append(attempt->how + u": did not stop this user"_s);
        attempt->remove();
    }
    return std::nullopt;
}

std::optional<Fault> folderNamedLikeLog(const QString &log)
{
    if (!QDir().mkpath(log) || !writeFileBytes(log + u"/kept.txt"_s, "inside\n"))
        return std::nullopt;
    return Fault{u"a folder"_s, [log] { QDir(log).removeRecursively(); }};
}

std::optional<Fault> folderIsAFile(const QString &folder)
{
    if (!QDir(folder).removeRecursively() || !writeFileBytes(folder, "not a folder\n"))
        return std::nullopt;
    return Fault{u"a regular file in the folder's place (ENOTDIR)"_s, [folder] {
                     QFile::remove(folder);
                     QDir().mkpath(folder);
                 }};
}

std::optional<Fault> linkTo(const QString &target, const QString &log)
{
    if (!QFile::link(target, log))
        return std::nullopt;
    return Fault{u"a link to "_s + target, [log] { QFile::remove(log); }};
}

// The line starts to go in, then the file may grow no more, as when the disk
// fills part way through a write.
Fault fileSizeLimit(const QString &log)
{
    const auto limit = rlim_t(QFileInfo(log).size() + 4);
    auto saved = std::make_shared<rlimit>();
    auto savedHandler = std::make_shared<void (*)(int)>();
    Fault limited{u"a file size limit 4 bytes past the log's end"_s, [] {}};
    limited.enter = [limit, saved, savedHandler] {
        ::getrlimit(RLIMIT_FSIZE, saved.get());
        *savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{limit, saved->rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    };
    limited.leave = [saved, savedHandler] {
        ::setrlimit(RLIMIT_FSIZE, saved.get());
        std::signal(SIGXFSZ, *savedHandler);
    };
    return limited;
}

// Another program with the log open and its exclusive lock taken, for as long
// as the fault stands.
std::optional<Fault> heldByAnotherProgram(const QString &log)
{
    const int fd = ::open(path8(log).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
        return Fault{u"another program's lock on the log"_s, [fd] { ::close(fd); }};
    if (fd >= 0)
        ::close(fd);
    return std::nullopt;
}

} // namespace

std::optional<Fault> makeLogFault(LogFault fault, const QString &folder, QStringList *tried)
{
    const QString log = folder + u"/Games.dat"_s;
    switch (fault) {
    case LogFault::ReadOnlyFolder:
        return readOnly(folder, log, tried);
    case LogFault::UnwritableLog:
        return readOnly(log, log, tried);
    case LogFault::FolderNamedLikeLog:
        return folderNamedLikeLog(log);
    case LogFault::FolderIsAFile:
        return folderIsAFile(folder);
    case LogFault::LinkIntoSys: {
        const QString attribute = readOnlySysfsFile();
        if (attribute.isEmpty()) {
            tried->append(u"/sys is not sysfs here"_s);
            return std::nullopt;
        }
        return linkTo(attribute, log);
    }
    case LogFault::LinkToDevFull:
        return linkTo(u"/dev/full"_s, log);
    case LogFault::DiskFillsMidLine:
        return fileSizeLimit(log);
    case LogFault::HeldByAnotherProgram:
        return heldByAnotherProgram(log);
    }
    return std::nullopt;
}

QByteArray snapshot(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link " + path8(info.symLinkTarget());
    if (info.isDir()) {
        QByteArray listing = "folder {";
        const QDir dir(path);
        for (const QString &name :
             dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name))
            listing += path8(name) + ": " + snapshot(dir.filePath(name)) + "; ";
        return listing + "}";
    }
    if (info.isFile()) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : "unreadable file";
    }
    return info.exists() ? "something else" : "nothing";
}

} // namespace quillmere::testing
