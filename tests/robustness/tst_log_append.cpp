// SPDX-License-Identifier: MIT

// The log append under the faults of a real evening: another copy of the
// program appending to the same Games.dat, a log whose last line was torn
// off, a Games.dat that is no file at all, and a power cut just after a new
// log was made.
//
// Which files reach the disk is seen by this executable's own fsync, which
// records the file it is given and passes on to the C library's.

#include "file_bytes.h"
#include "log/game_log.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

} // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto realFsync = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    const QString target = QFile::symLinkTarget(u"/proc/self/fd/"_s + QString::number(fd));
    {
        const std::lock_guard lock(syncedMutex);
        synced.append(target);
    }
    return realFsync(fd);
}

namespace {

// What stands at the log's path instead of a file.
enum class NotAFile { Fifo, FifoWithReader, Socket, LinkToDevNull };

const QByteArray earlierGame = "12, 7, 9:00:00 AM,7/8/2013\r\n";
const QByteArray loggedAt = "10:15:32 AM,7/9/2013\r\n";

// The clock of the copy under test. It is read after the log is open and
// before the lock is taken: the moment where another copy may get in first.
class Clock final : public LogClock
{
public:
    QTime currentTime() const override
    {
        if (onReading)
            onReading();
        return {10, 15, 32};
    }
    QDate currentDate() const override { return {2013, 7, 9}; }

    std::function<void()> onReading;
};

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
// an exclusive flock on it, until this goes out of scope.
class OtherCopysLock
{
public:
    explicit OtherCopysLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC))
    {
        m_locked = m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0;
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

    Clock clock;
    std::unique_ptr<QTemporaryDir> dir;

    QString logPath() const { return dir->filePath(u"Games.dat"_s); }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        clock = Clock();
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
            otherCopy = appendGameLine(nativePath(logPath()), u"44, 45, "_s, Clock());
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

    void tornLastLineStaysApart_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");

        const QByteArray line = "9, 8, " + loggedAt;
        QTest::newRow("cut in the middle of a line")
            << earlierGame + "31, 5, 17, 9:1" << earlierGame + "31, 5, 17, 9:1\r\n" + line;
        QTest::newRow("cut between CR and LF") << earlierGame.chopped(1) << earlierGame + line;
        QTest::newRow("a log with LF line breaks")
            << QByteArray("12, 7, 9:00:00 AM,7/8/2013\n") << "12, 7, 9:00:00 AM,7/8/2013\n" + line;
        QTest::newRow("a whole last line") << earlierGame << earlierGame + line;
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
};

QTEST_GUILESS_MAIN(LogAppend)
#include "tst_log_append.moc"
