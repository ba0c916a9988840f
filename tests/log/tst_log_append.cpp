// SPDX-License-Identifier: MIT

// The log append under the faults of a real evening: another copy of the
// program appending to the same Games.dat, another program holding a lock of
// any kind on it, a log whose last line was torn off, a Games.dat that is no
// file at all, and a power cut just after a new log was made.
//
// Which files reach the disk is seen by this executable's own fsync, which
// records the file it is given and passes on to the C library's.

#include "append_rows.h"
#include "fake_clock.h"
#include "file_bytes.h"
#include "log/game_log.h"
#include "log/log_location.h"
#include "log_faults.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <future>
#include <mutex>
#include <optional>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

std::mutex syncedMutex;
QStringList synced;

QStringList takeSynced()
{
    const std::lock_guard lock(syncedMutex);
    return std::exchange(synced, {});
}

// Errors the calls below give instead of doing their work, while set: a
// disk that fails to write back, to shorten a file, or to read.
std::atomic<int> fsyncError{0};
std::atomic<int> ftruncateError{0};
std::atomic<int> preadError{0};

template<typename Call>
Call realCall(const char *name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

int failWith(int error)
{
    errno = error;
    return -1;
}

} // namespace

extern "C" int fsync(int fd)
{
    static const auto realFsync = realCall<int (*)(int)>("fsync");
    const QString target = QFile::symLinkTarget(u"/proc/self/fd/"_s + QString::number(fd));
    {
        const std::lock_guard lock(syncedMutex);
        synced.append(target);
    }
    return fsyncError ? failWith(fsyncError) : realFsync(fd);
}

extern "C" int ftruncate(int fd, off_t length)
{
    static const auto realFtruncate = realCall<int (*)(int, off_t)>("ftruncate");
    return ftruncateError ? failWith(ftruncateError) : realFtruncate(fd, length);
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    static const auto realPread = realCall<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return preadError ? failWith(preadError) : realPread(fd, buffer, count, offset);
}

namespace {

// Sets a call's error until it goes out of scope.
class CallFails
{
public:
    CallFails(std::atomic<int> &call, int error)
        : m_call(call)
    {
        m_call = error;
    }
    CallFails(const CallFails &) = delete;
    CallFails &operator=(const CallFails &) = delete;
    ~CallFails() { m_call = 0; }

private:
    std::atomic<int> &m_call;
};

// What stands at the log's path instead of a file.
enum class NotAFile { Fifo, FifoWithReader, Socket, LinkToDevNull };

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// A limit on how large this process may make a file, as when the disk fills:
// writes past it fail with EFBIG (the signal it would raise is ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered{rlim_t(bytes), m_saved.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    void (*m_savedHandler)(int) = nullptr;
};

// What another copy of the program holds while it appends: the log open, with
// an exclusive flock and an OFD write lock on it, until this goes out of scope.
class OtherCopysLock
{
public:
    explicit OtherCopysLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC))
    {
        struct flock wholeFile = {};
        wholeFile.l_type = F_WRLCK;
        wholeFile.l_whence = SEEK_SET;
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0 && ::fcntl(m_fd, F_OFD_SETLK, &wholeFile) == 0;
    }
    OtherCopysLock(const OtherCopysLock &) = delete;
    OtherCopysLock &operator=(const OtherCopysLock &) = delete;
    ~OtherCopysLock() { release(); }

    bool locked() const { return m_locked; }
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
    bool m_locked = false;
};

// The kinds of lock programs take on a file. On Linux a flock lock and a POSIX
// record lock do not see each other; an open file description's record lock
// (OFD) conflicts with both record kinds.
enum class LockKind { Flock, Posix, Ofd };

// Another program holding a write lock of one kind on the whole log (made
// empty when missing), in a process of its own, until release().
class OtherProgramsLock
{
public:
    OtherProgramsLock(const QString &path, LockKind kind)
    {
        const QByteArray name = QFile::encodeName(path);
        int ready[2] = {-1, -1};
        int letGo[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(letGo, O_CLOEXEC) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            // Only calls that are safe in the child of a threaded process.
            ::close(ready[0]);
            ::close(letGo[1]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            const char locked = fd >= 0 && take(fd, kind) ? 1 : 0;
            // Holds the lock until the parent's end of the pipe closes.
            const bool told = ::write(ready[1], &locked, 1) == 1;
            char byte = 0;
            while (told && ::read(letGo[0], &byte, 1) < 0 && errno == EINTR) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(letGo[0]);
        m_letGo = letGo[1];
        char locked = 0;
        m_locked = m_child > 0 && ::read(ready[0], &locked, 1) == 1 && locked == 1;
        ::close(ready[0]);
    }
    OtherProgramsLock(const OtherProgramsLock &) = delete;
    OtherProgramsLock &operator=(const OtherProgramsLock &) = delete;
    ~OtherProgramsLock() { release(); }

    bool locked() const { return m_locked; }
    // Lets go of the lock and waits until the other program has ended.
    void release()
    {
        if (m_letGo >= 0)
            ::close(m_letGo);
        m_letGo = -1;
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
        m_child = -1;
    }

private:
    static bool take(int fd, LockKind kind)
    {
        if (kind == LockKind::Flock)
            return ::flock(fd, LOCK_EX) == 0;
        struct flock wholeFile = {};
        wholeFile.l_type = F_WRLCK;
        wholeFile.l_whence = SEEK_SET;
        return ::fcntl(fd, kind == LockKind::Posix ? F_SETLK : F_OFD_SETLK, &wholeFile) == 0;
    }

    pid_t m_child = -1;
    int m_letGo = -1;
    bool m_locked = false;
};

bool makeSocket(const QString &path, int *fd)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    *fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return *fd >= 0 && ::bind(*fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

class LogAppend : public QObject
{
    Q_OBJECT

    // The clock of the copy under test. It is read after the log is open and
    // before the lock is taken: the moment where another copy may get in first.
    FakeClock clock;
    std::unique_ptr<QTemporaryDir> dir;

    QString logPath() const { return dir->filePath(u"Games.dat"_s); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock = FakeClock();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        takeSynced();
    }

    // Copy A opens the log; before it writes, copy B appends and syncs its
    // game; then A's write fails part way. A takes back its own bytes only.
    void failedAppendKeepsTheOtherCopysLine()
    {
        QVERIFY(writeFileBytes(logPath(), earlierGame));
        std::unique_ptr<FileSizeLimit> diskFills;
        LogAppendResult otherCopy;
        clock.onReading = [&] {
            otherCopy = appendGameLine(nativePath(logPath()), u"44, 45, "_s, FakeClock());
            diskFills = std::make_unique<FileSizeLimit>(QFileInfo(logPath()).size() + 4);
        };

        const LogAppendResult result = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock);
        diskFills.reset();
        QVERIFY(otherCopy.ok);
        QVERIFY(!result.ok);
        QVERIFY2(!result.error.isEmpty(), qPrintable(result.error));
        QCOMPARE(fileBytes(logPath()), earlierGame + "44, 45, " + loggedAt);
    }

    // While another copy holds the log's lock, an append waits and writes
    // nothing; once it lets go, the line goes in.
    void appendWaitsForTheOtherCopysLock()
    {
        QVERIFY(writeFileBytes(logPath(), earlierGame));
        // Declared in this order, a failed check lets go of the lock before
        // the future's end waits for the append.
        std::future<LogAppendResult> append;
        OtherCopysLock otherCopy(logPath());
        QVERIFY(otherCopy.locked());

        append = std::async(std::launch::async,
                            [this] { return appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock); });
        QVERIFY2(append.wait_for(std::chrono::milliseconds(300)) == std::future_status::timeout,
                 "the append did not wait for the other copy's lock");
        QCOMPARE(fileBytes(logPath()), earlierGame);

        otherCopy.release();
        QVERIFY(append.get().ok);
        QCOMPARE(fileBytes(logPath()), earlierGame + "9, 8, " + loggedAt);
    }

    void anotherProgramsLockEndsTheWait_data()
    {
        QTest::addColumn<LockKind>("kind");
        QTest::addColumn<bool>("earlierLog"); // else the other program made the log, empty
        for (const auto &[name, kind] : {std::pair{"flock", LockKind::Flock}, std::pair{"POSIX", LockKind::Posix},
                                         std::pair{"OFD", LockKind::Ofd}}) {
            QTest::addRow("%s lock, an existing log", name) << kind << true;
            QTest::addRow("%s lock, a new log", name) << kind << false;
        }
    }

    // Another program holding a lock of any kind on the log and never letting
    // go: the append gives up after a short wait and says why, and writes
    // nothing. Once the program lets go, the line goes in.
    void anotherProgramsLockEndsTheWait()
    {
        QFETCH(LockKind, kind);
        QFETCH(bool, earlierLog);
        const QByteArray before = earlierLog ? earlierGame : QByteArray();
        if (earlierLog)
            QVERIFY(writeFileBytes(logPath(), before));
        std::future<LogAppendResult> append;
        OtherProgramsLock otherProgram(logPath(), kind);
        QVERIFY(otherProgram.locked());

        append = std::async(std::launch::async,
                            [this] { return appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock); });
        // Only a guard against the suite hanging.
        if (append.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            otherProgram.release();
            append.wait();
            QFAIL("the append waited for the other program as long as it held the log");
        }
        const LogAppendResult result = append.get();
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(u"in use by another program"_s, Qt::CaseInsensitive), qPrintable(result.error));
        QCOMPARE(fileBytes(logPath()), before);

        otherProgram.release();
        const LogAppendResult retried = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock);
        QVERIFY2(retried.ok, qPrintable(retried.error));
        QCOMPARE(fileBytes(logPath()), before + "9, 8, " + loggedAt);
    }

    void failedTakeBackIsToldAndFinishedByTheRetry_data()
    {
        QTest::addColumn<bool>("diskFills"); // else the sync fails with the whole line written
        QTest::newRow("the sync fails, then the truncate") << false;
        QTest::newRow("the disk fills mid-line, then the truncate fails") << true;
    }

    // Part or all of the line stays in the file when it cannot be taken back:
    // the result says what and where, and the retry finishes that line rather
    // than writing the game a second time.
    void failedTakeBackIsToldAndFinishedByTheRetry()
    {
        QFETCH(bool, diskFills);
        QVERIFY(writeFileBytes(logPath(), earlierGame));
        const QByteArray line = "9, 8, " + loggedAt;
        LogAppendResult failed;
        {
            const CallFails truncateFails(ftruncateError, EIO);
            const CallFails syncFails(fsyncError, diskFills ? 0 : EIO);
            std::optional<FileSizeLimit> limit;
            if (diskFills)
                limit.emplace(earlierGame.size() + 4);
            failed = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock);
        }
        QVERIFY(!failed.ok);
        QVERIFY(failed.leftInLog);
        const qsizetype kept = diskFills ? 4 : line.size();
        QCOMPARE(failed.leftInLog->offset, qint64(earlierGame.size()));
        QCOMPARE(failed.leftInLog->written, qint64(kept));
        QVERIFY(!failed.leftInLog->whyKept.isEmpty());
        QCOMPARE(fileBytes(logPath()), earlierGame + line.left(kept));

        takeSynced();
        const LogAppendResult retried = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock, failed.leftInLog);
        QVERIFY2(retried.ok, qPrintable(retried.error));
        QCOMPARE(fileBytes(logPath()), earlierGame + line);
        QVERIFY(takeSynced().contains(canonical(logPath())));
    }

    // A log that can be read but whose last byte cannot: whether its last line
    // is whole is not known, so nothing is glued to it.
    void unreadableLastByteFailsTheAppend()
    {
        const QByteArray torn = earlierGame + "31, 5, 17, 9:1";
        QVERIFY(writeFileBytes(logPath(), torn));
        LogAppendResult result;
        {
            const CallFails readFails(preadError, EIO);
            result = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock);
        }
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QCOMPARE(fileBytes(logPath()), torn);
    }

    void failedFirstLineLeavesNoFile_data()
    {
        QTest::addColumn<int>("syncError");     // 0: the disk fills instead
        QTest::addColumn<int>("truncateError"); // 0: the truncate works
        QTest::newRow("the disk is full") << 0 << 0;
        QTest::newRow("the sync fails") << EIO << 0;
        QTest::newRow("the sync fails, then the truncate") << EIO << EIO;
    }

    // Before the press there was no log: after a failed first line there is
    // none either.
    void failedFirstLineLeavesNoFile()
    {
        QFETCH(int, syncError);
        QFETCH(int, truncateError);
        LogAppendResult result;
        {
            const CallFails syncFails(fsyncError, syncError);
            const CallFails truncateFails(ftruncateError, truncateError);
            std::optional<FileSizeLimit> diskFull;
            if (syncError == 0)
                diskFull.emplace(4);
            result = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock);
        }
        QVERIFY(!result.ok);
        QVERIFY(!result.leftInLog);
        QVERIFY(!QFileInfo::exists(logPath()));
        QVERIFY(QDir(dir->path()).isEmpty());
    }

    // Every folder made for the log is on the disk once its parent is synced;
    // the folder that was there already is the first parent.
    void newDataFolderIsSyncedIntoEachParent()
    {
        const QString data = dir->filePath(u"home/.local/share/Quillmere"_s);
        QVERIFY(QDir().mkpath(dir->filePath(u"home"_s)));
        takeSynced();
        QCOMPARE(gameLogLocation({}, nativePath(data)).path, gameLogPath(nativePath(data)));
        QVERIFY(QFileInfo(data).isDir());
        QCOMPARE(takeSynced(),
                 QStringList({canonical(dir->filePath(u"home"_s)), canonical(dir->filePath(u"home/.local"_s)),
                              canonical(dir->filePath(u"home/.local/share"_s))}));
    }

    void tornLastLineStaysApart_data()
    {
        addTornLastLineRows();
        const QByteArray line = "9, 8, " + loggedAt;
        QTest::newRow("a log with LF line breaks")
            << QByteArray("12, 7, 9:00:00 AM,7/8/2013\n") << "12, 7, 9:00:00 AM,7/8/2013\n" + line;
        QTest::newRow("an empty log") << QByteArray() << line;
    }

    void tornLastLineStaysApart()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        QVERIFY(writeFileBytes(logPath(), before));
        QVERIFY(appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock).ok);
        QCOMPARE(fileBytes(logPath()), after);
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<NotAFile>("kind");
        QTest::newRow("a FIFO nobody reads") << NotAFile::Fifo;
        QTest::newRow("a FIFO with a reader") << NotAFile::FifoWithReader;
        QTest::newRow("a socket") << NotAFile::Socket;
        QTest::newRow("a link to /dev/null") << NotAFile::LinkToDevNull;
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(NotAFile, kind);
        const QByteArray path = QFile::encodeName(logPath());
        int fd = -1;
        switch (kind) {
        case NotAFile::Fifo:
        case NotAFile::FifoWithReader:
            QVERIFY(::mkfifo(path.constData(), 0644) == 0);
            if (kind == NotAFile::FifoWithReader)
                QVERIFY((fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) >= 0);
            break;
        case NotAFile::Socket:
            QVERIFY(makeSocket(logPath(), &fd));
            break;
        case NotAFile::LinkToDevNull:
            QVERIFY(QFile::link(u"/dev/null"_s, logPath()));
            break;
        }
        struct stat before = {};
        QVERIFY(::stat(path.constData(), &before) == 0);

        auto append = std::async(std::launch::async,
                                 [this] { return appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock); });
        // Only a guard against the suite hanging: a correct append never waits here.
        if (append.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            const int reader = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            append.wait();
            ::close(reader);
            QFAIL("the append blocked on the FIFO");
        }
        const LogAppendResult result = append.get();
        QVERIFY(!result.ok);
        QCOMPARE(result.error.toUpper(), u"NOT A REGULAR FILE"_s);

        struct stat after = {};
        QVERIFY(::stat(path.constData(), &after) == 0);
        QCOMPARE(after.st_mode, before.st_mode);
        if (kind == NotAFile::FifoWithReader) {
            char byte = 0;
            QCOMPARE(::read(fd, &byte, 1), ssize_t(0)); // the line never went into the pipe
        }
        if (fd >= 0)
            ::close(fd);
    }

    void followsALinkToARegularFile()
    {
        const QString target = dir->filePath(u"kept elsewhere.dat"_s);
        QVERIFY(writeFileBytes(target, earlierGame));
        QVERIFY(QFile::link(target, logPath()));

        QVERIFY(appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock).ok);
        QCOMPARE(fileBytes(target), earlierGame + "9, 8, " + loggedAt);
        QVERIFY(QFileInfo(logPath()).isSymLink());
    }

    // A new log is on the disk only once its folder is synced too; an append
    // to an existing log needs only the file itself.
    void newLogSyncsItsFolder()
    {
        QVERIFY(appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock).ok);
        QCOMPARE(takeSynced(), QStringList({canonical(logPath()), canonical(dir->path())}));

        QVERIFY(appendGameLine(nativePath(logPath()), u"7, "_s, clock).ok);
        QCOMPARE(takeSynced(), QStringList({canonical(logPath())}));
        QCOMPARE(fileBytes(logPath()), "9, 8, " + loggedAt + "7, " + loggedAt);
    }

    void failuresLeaveTheFileAsItWas_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder named Games.dat") << u"folder"_s;
        QTest::newRow("a missing program folder") << u"missing folder"_s;
        QTest::newRow("a link to a device (/dev/full)") << u"device"_s;
        QTest::newRow("an earlier log, the disk filling mid-line") << u"full disk"_s;
        QTest::newRow("no log yet, the disk filling in the first line") << u"full disk, no log"_s;
    }

    void failuresLeaveTheFileAsItWas()
    {
        QFETCH(QString, target);
        QTemporaryDir scratch;
        QString path = scratch.filePath(u"Games.dat"_s);
        if (target == u"folder")
            QVERIFY(QDir(scratch.path()).mkdir(u"Games.dat"_s));
        else if (target == u"missing folder")
            path = scratch.filePath(u"gone/Games.dat"_s);
        else if (target == u"device")
            QVERIFY(QFile::link(u"/dev/full"_s, path));
        else if (target == u"full disk")
            QVERIFY(writeFileBytes(path, "12, 7, 9:00:00 AM,7/8/2013\r\n"));
        QStringList tried;
        const std::optional<Fault> fault = target.startsWith(u"full disk")
            ? makeLogFault(LogFault::DiskFillsMidLine, scratch.path(), &tried)
            : std::nullopt;
        const QByteArray before = snapshot(scratch.path());

        if (fault)
            fault->enter();
        const LogAppendResult result = appendGameLine(nativePath(path), u"9, 8, "_s, clock);
        if (fault)
            fault->leave();
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        QVERIFY(!QFileInfo(path).isFile() || QFileInfo(path).size() == 0 || target == u"full disk");
        QCOMPARE(snapshot(scratch.path()), before);
    }
};

QTEST_GUILESS_MAIN(LogAppend)
#include "tst_log_append.moc"
