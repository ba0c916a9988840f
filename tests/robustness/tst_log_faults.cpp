// The game log under faults, through the real window: whatever stops the line
// from reaching Games.dat, what was there stays byte for byte, the operator
// sees the ERROR box, and once the fault is gone one more press logs the game
// exactly once. And a long evening: a thousand games in one run, read back.
//
// The tests may run as root (CI does), which ignores permission bits. Each
// fault that rests on permissions therefore has a list of ways to bring it
// about, tried in turn until one really stops a write from this thread: the
// bits themselves, a read-only bind mount in a private mount namespace, the
// immutable flag, or the bits again with root's override set aside.

#include "qt_runtime.h"
#include "window_rig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

const QByteArray earlierGame = "12, 7, 9:00:00 AM,7/8/2013\r\n";
const QByteArray loggedAt = "10:15:32 AM,7/9/2013\r\n"; // the fake runtime's clock

// A fault in place, and how to take it away again.
struct Fault
{
    QString how;
    std::function<void()> remove;
    // Around each press, for faults that live in the thread's own state.
    std::function<void()> enter = [] {};
    std::function<void()> leave = [] {};
};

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

// What lies at `path`, without following links: enough to tell any change.
QByteArray snapshot(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return "link " + path8(info.symLinkTarget());
    if (info.isDir()) {
        QByteArray listing = "folder {";
        const QDir dir(path);
        for (const QString &name : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                 QDir::Name))
            listing += path8(name) + ": " + snapshot(dir.filePath(name)) + "; ";
        return listing + "}";
    }
    if (info.isFile()) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : "unreadable file";
    }
    return info.exists() ? "something else" : "nothing";
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A read-only attribute of the kernel, which refuses opening for writing even
// to root, or nothing when /sys is not sysfs.
QString readOnlySysfsFile()
{
    struct statfs fs{};
    if (::statfs("/sys", &fs) != 0 || fs.f_type != 0x62656572 /* SYSFS_MAGIC */)
        return {};
    for (const QString &candidate : {u"/sys/kernel/uevent_seqnum"_s, u"/sys/kernel/address_bits"_s}) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

} // namespace

class LogFaults : public QObject
{
    Q_OBJECT

    // The program folder lies one level down in the rig's temporary folder,
    // so that faults can be made of the folder itself.
    std::unique_ptr<testing::WindowRig> rig;
    std::optional<Fault> fault;

    QString base() const { return rig->folder.path(); }
    QString folder() const { return rig->folder.filePath(u"program"_s); }
    QString logPath() const { return folder() + u"/Games.dat"_s; }

    void pressGo()
    {
        if (fault)
            fault->enter();
        rig->control<QPushButton>(u"cmdRun"_s)->click();
        if (fault)
            fault->leave();
    }

    // Plays one game to its closing press; returns the drawn list it shows.
    QString playGame(const QString &prizes)
    {
        rig->enter(u"1"_s, u"100"_s, prizes);
        for (int i = 0; i <= prizes.toInt(); ++i)
            pressGo();
        return rig->control<QLabel>(u"lblDrawn"_s)->text();
    }

    void removeFault()
    {
        if (fault) {
            fault->remove();
            fault.reset();
        }
    }

    std::optional<Fault> makeFault(const QString &kind, QStringList *tried)
    {
        const QString log = logPath();
        if (kind == u"read-only folder" || kind == u"unwritable log") {
            const bool wholeFolder = kind == u"read-only folder";
            QStringList paths{wholeFolder ? folder() : log};
            if (wholeFolder && QFileInfo::exists(log))
                paths.append(log);
            const std::function<std::optional<Fault>()> ways[] = {
                [&] { return byPermissionBits(paths); },
                [&] { return byReadOnlyMount(wholeFolder ? folder() : log, tried); },
                [&] { return byImmutableFlag(paths, tried); },
                [&] { return byPermissionBitsWithoutOverride(paths, tried); },
            };
            // The mount comes before the flag for a folder, after it for a file:
            // between the two rows both are seen at work.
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
        if (kind == u"folder named Games.dat") {
            if (!QDir().mkpath(log) || !write(log + u"/kept.txt"_s, "inside\n"))
                return std::nullopt;
            return Fault{u"a folder"_s, [log] { QDir(log).removeRecursively(); }};
        }
        if (kind == u"folder is a file") {
            const QString programFolder = folder();
            if (!QDir(programFolder).removeRecursively() || !write(programFolder, "not a folder\n"))
                return std::nullopt;
            return Fault{u"a regular file in the folder's place (ENOTDIR)"_s, [programFolder] {
                             QFile::remove(programFolder);
                             QDir().mkpath(programFolder);
                         }};
        }
        if (kind == u"link into sys" || kind == u"dev full") {
            const QString target = kind == u"dev full" ? u"/dev/full"_s : readOnlySysfsFile();
            if (target.isEmpty()) {
                tried->append(u"/sys is not sysfs here"_s);
                return std::nullopt;
            }
            if (!QFile::link(target, log))
                return std::nullopt;
            return Fault{u"a link to "_s + target, [log] { QFile::remove(log); }};
        }
        if (kind == u"file size limit") {
            // The line starts to go in, then the file may grow no more, as when
            // the disk fills part way through a write.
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
        return std::nullopt;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<testing::WindowRig>();
        QVERIFY(rig->folder.isValid());
        QVERIFY(QDir().mkpath(folder()));
        rig->runtime.folder = folder();
        // A program folder the log cannot use sends it to the data folder; with
        // both the same, every fault made here meets the log wherever it goes.
        rig->runtime.data = folder();
        QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    }

    void cleanup()
    {
        removeFault(); // an immutable flag would keep the folder from going
        rig.reset();
    }

    void faultLeavesTheLogAsItWas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("earlierLog");

        QTest::newRow("read-only folder") << u"read-only folder"_s << true;
        QTest::newRow("read-only folder, no log yet") << u"read-only folder"_s << false;
        QTest::newRow("a folder named Games.dat") << u"folder named Games.dat"_s << false;
        QTest::newRow("a log that cannot be opened for writing") << u"unwritable log"_s << true;
        QTest::newRow("a program folder that is a file") << u"folder is a file"_s << false;
        QTest::newRow("Games.dat links to a kernel attribute in /sys") << u"link into sys"_s << false;
        QTest::newRow("full disk: Games.dat links to /dev/full") << u"dev full"_s << false;
        QTest::newRow("the disk fills in the middle of the line") << u"file size limit"_s << true;
    }

    void faultLeavesTheLogAsItWas()
    {
        QFETCH(QString, kind);
        QFETCH(bool, earlierLog);

        if (earlierLog)
            QVERIFY(write(logPath(), earlierGame));
        QStringList tried;
        fault = makeFault(kind, &tried);
        if (!fault)
            QSKIP(qPrintable(u"no way to bring this fault about here: "_s + tried.join(u"; "_s)));
        qInfo("%s: %s", qPrintable(kind), qPrintable(fault->how));
        const QByteArray before = snapshot(base());

        const QString list = playGame(u"3"_s);
        QCOMPARE(rig->runtime.messages.size(), 1u);
        const testing::FakeRuntime::Message &message = rig->runtime.messages.front();
        QCOMPARE(message.title, u"ERROR"_s);
        QVERIFY2(message.text.contains(logPath()), qPrintable(message.text));
        // The box says why, in the system's words.
        const qsizetype open = message.text.indexOf(u'(');
        QVERIFY2(open > 0 && message.text.indexOf(u')', open) > open + 1, qPrintable(message.text));
        QVERIFY2(!message.text.contains(u"UNKNOWN ERROR"_s), qPrintable(message.text));
        QVERIFY(!rig->window->game().gameClosed());
        QCOMPARE(snapshot(base()), before);

        pressGo(); // the retry meets the same fault
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QCOMPARE(snapshot(base()), before);

        removeFault();
        pressGo();
        pressGo(); // closed: nothing more
        QCOMPARE(rig->runtime.messages.size(), 2u);
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(contents(logPath()), (earlierLog ? earlierGame : QByteArray()) + list.toUtf8() + loggedAt);
    }

    // The data folder as the program finds it, from XDG_DATA_HOME: a game
    // closed while the program folder is read-only lands there, and the next
    // one, with the folder writable again, beside the program.
    void readOnlyProgramFolderSendsTheLogToTheDataFolder()
    {
        const QString dataHome = base() + u"/data home"_s;
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QString savedName = QCoreApplication::applicationName();
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        QCoreApplication::setApplicationName(u"Quillmere"_s);
        rig->runtime.data = QtRuntime().dataFolder();
        QCoreApplication::setApplicationName(savedName);
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        const QString dataLog = dataHome + u"/Quillmere/Games.dat"_s;
        QCOMPARE(rig->runtime.data + u"/Games.dat"_s, dataLog);

        QVERIFY(write(logPath(), earlierGame));
        QStringList tried;
        fault = makeFault(u"read-only folder"_s, &tried);
        if (!fault)
            QSKIP(qPrintable(u"no way to make the program folder read-only here: "_s + tried.join(u"; "_s)));
        qInfo("read-only program folder: %s", qPrintable(fault->how));
        const QByteArray besideProgram = snapshot(folder());

        const QString first = playGame(u"3"_s);
        QVERIFY(rig->runtime.messages.empty());
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(contents(dataLog), first.toUtf8() + loggedAt);
        QCOMPARE(snapshot(folder()), besideProgram);

        removeFault();
        const QString second = playGame(u"2"_s);
        QVERIFY(rig->runtime.messages.empty());
        QCOMPARE(contents(logPath()), earlierGame + second.toUtf8() + loggedAt);
        QCOMPARE(contents(dataLog), first.toUtf8() + loggedAt);
    }

    void thousandGamesReadBack()
    {
        constexpr int games = 1000;
        const QDateTime start(QDate(2013, 7, 9), QTime(18, 0, 0));
        QStringList lists;
        std::vector<QDateTime> times;
        for (int game = 0; game < games; ++game) {
            const QDateTime at = start.addSecs(game * 97); // on past midnight
            rig->runtime.time = at.time();
            rig->runtime.date = at.date();
            lists.append(playGame(QString::number(1 + game % 5)));
            times.push_back(at);
        }
        QVERIFY(rig->runtime.messages.empty());

        const QByteArray log = contents(logPath());
        QList<QByteArray> lines = log.split('\n');
        QCOMPARE(lines.takeLast(), QByteArray()); // the last line ends with its CR LF too
        QCOMPARE(lines.size(), qsizetype(games));
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        for (int game = 0; game < games; ++game) {
            QVERIFY2(lines[game].endsWith('\r'), lines[game].constData());
            const QString line = QString::fromUtf8(lines[game].chopped(1));
            // "<n>, <n>, ..., <time>,<date>": the date after the last comma, the
            // time after the last ", " before it, the numbers before that.
            const qsizetype dateAt = line.lastIndexOf(u',');
            const qsizetype timeAt = line.lastIndexOf(u", "_s, dateAt - 1);
            QVERIFY2(dateAt > 0 && timeAt > 0, qPrintable(line));
            const QDate date = us.toDate(line.mid(dateAt + 1), u"M/d/yyyy"_s);
            const QTime time = us.toTime(line.mid(timeAt + 2, dateAt - timeAt - 2), u"h:mm:ss AP"_s);
            QCOMPARE(QDateTime(date, time), times[std::size_t(game)]);

            const QStringList numbers = line.left(timeAt).split(u", "_s);
            QCOMPARE(numbers.size(), qsizetype(1 + game % 5));
            QString shown;
            for (const QString &number : numbers) {
                bool ok = false;
                const int ticket = number.toInt(&ok);
                QVERIFY2(ok && ticket >= 1 && ticket <= 100, qPrintable(line));
                shown += QString::number(ticket) + u", "_s;
            }
            QCOMPARE(shown, lists[game]);
        }
    }
};

QTEST_MAIN(LogFaults)
#include "tst_log_faults.moc"
