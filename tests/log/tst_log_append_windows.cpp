// SPDX-License-Identifier: MIT

// The log append under the faults of an evening on Windows: another copy of
// the program holding the log's lock, a spreadsheet or editor holding the file
// open without write sharing, the read-only attribute, a folder named
// Games.dat, a folder this user may not add files to, a named pipe or a
// device where the log should be, and a log whose last line was torn off.
//
// Each fault is made with the system's own means; under Wine, root's override
// of file permissions is set aside (tests/wine/run_under_wine.sh), so the
// read-only attribute and the access rules stop this program as they would
// stop any user's on Windows.

#include "append_rows.h"
#include "fake_clock.h"
#include "file_bytes.h"
#include "log/game_log.h"
#include "log/log_location.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <aclapi.h>
#include <shlobj.h>
#include <windows.h>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

namespace {

std::wstring wide(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// What stops the next line from reaching Games.dat.
enum class Fault {
    LockedByAnotherCopy,     // another copy holds the lock and keeps it
    OpenWithoutWriteSharing, // a spreadsheet or editor has the file open
    ReadOnlyAttribute,       // the file's read-only attribute
    FolderNamedLikeLog,      // a folder, with a file in it, where the log would be
    UnwritableFolder,        // access rules deny adding files to the folder
};

// A handle of another program's to the log.
class OtherHandle
{
public:
    OtherHandle(const QString &path, DWORD share)
        : m_handle(CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    OtherHandle(const OtherHandle &) = delete;
    OtherHandle &operator=(const OtherHandle &) = delete;
    ~OtherHandle() { release(); }

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // The lock another copy of the program takes around its append.
    bool lock()
    {
        OVERLAPPED fromStart = {};
        return LockFileEx(m_handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                          &fromStart);
    }
    void unlock()
    {
        OVERLAPPED fromStart = {};
        UnlockFileEx(m_handle, 0, MAXDWORD, MAXDWORD, &fromStart);
    }
    void release()
    {
        if (isOpen())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle;
};

// Access rules that deny everyone adding files and folders to `folder`, until
// remove() puts the folder's own rules back.
class DenyAddingFiles
{
public:
    explicit DenyAddingFiles(const QString &folder)
        : m_folder(wide(folder))
    {
        if (GetNamedSecurityInfoW(m_folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  &m_savedRules, nullptr, &m_savedDescriptor)
            != ERROR_SUCCESS)
            return;
        EXPLICIT_ACCESS_W deny = {};
        wchar_t everyone[] = L"EVERYONE";
        BuildExplicitAccessWithNameW(&deny, everyone, FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY, DENY_ACCESS,
                                     NO_INHERITANCE);
        PACL rules = nullptr;
        if (SetEntriesInAclW(1, &deny, m_savedRules, &rules) != ERROR_SUCCESS)
            return;
        m_inPlace = SetNamedSecurityInfoW(m_folder.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                          rules, nullptr)
            == ERROR_SUCCESS;
        LocalFree(rules);
    }
    DenyAddingFiles(const DenyAddingFiles &) = delete;
    DenyAddingFiles &operator=(const DenyAddingFiles &) = delete;
    ~DenyAddingFiles()
    {
        remove();
        LocalFree(m_savedDescriptor);
    }

    bool inPlace() const { return m_inPlace; }
    void remove()
    {
        if (m_inPlace)
            SetNamedSecurityInfoW(m_folder.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  m_savedRules, nullptr);
        m_inPlace = false;
    }

private:
    std::wstring m_folder;
    PACL m_savedRules = nullptr; // inside m_savedDescriptor
    PSECURITY_DESCRIPTOR m_savedDescriptor = nullptr;
    bool m_inPlace = false;
};

// Whether this program may open the file at path for writing now, making it
// when missing; a file made here is deleted again.
bool opensForWriting(const QString &path)
{
    const HANDLE file = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool made = GetLastError() != ERROR_ALREADY_EXISTS;
    CloseHandle(file);
    if (made)
        DeleteFileW(wide(path).c_str());
    return true;
}

// What lies in the folder: names, and each file's bytes.
QByteArray snapshot(const QString &folder)
{
    QByteArray listing;
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        listing += entry.fileName().toUtf8() + ": ";
        listing += entry.isDir() ? "folder {" + snapshot(entry.filePath()) + "}"
                                 : "file " + fileBytes(entry.filePath());
        listing += "; ";
    }
    return listing;
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class LogAppendWindows : public QObject
{
    Q_OBJECT

    FakeClock clock;
    std::unique_ptr<QTemporaryDir> dir;

    QString folder() const { return dir->path(); }
    QString logPath() const { return dir->filePath(u"Games.dat"_s); }
    LogAppendResult append(const QString &path, const QString &list = u"9, 8, "_s)
    {
        return appendGameLine(nativePath(path), list, clock);
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void cleanup() { dir.reset(); }

    // Whatever stops the line, the append says why in the system's words,
    // never hangs, and leaves the folder as it was; once the fault is gone the
    // next append logs the game once.
    void faultLeavesTheLogAsItWas_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("earlierLog");

        QTest::newRow("another copy holds the lock") << Fault::LockedByAnotherCopy << true;
        QTest::newRow("open elsewhere without write sharing") << Fault::OpenWithoutWriteSharing << true;
        QTest::newRow("the read-only attribute") << Fault::ReadOnlyAttribute << true;
        QTest::newRow("a folder named Games.dat") << Fault::FolderNamedLikeLog << false;
        QTest::newRow("first append into a folder that is not writable") << Fault::UnwritableFolder << false;
    }

    void faultLeavesTheLogAsItWas()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, earlierLog);

        if (earlierLog)
            QVERIFY(writeFileBytes(logPath(), earlierGame));
        // Declared first, so that a failed check lets go of the other handle
        // before the future's end waits for the append.
        std::future<LogAppendResult> appended;
        std::function<void()> remove;
        std::unique_ptr<OtherHandle> other;
        std::unique_ptr<DenyAddingFiles> rules;
        switch (fault) {
        case Fault::LockedByAnotherCopy:
            // Locked once the folder is recorded: the lock keeps others from reading.
            other = std::make_unique<OtherHandle>(logPath(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
            QVERIFY(other->isOpen());
            remove = [&] { other->release(); };
            break;
        case Fault::OpenWithoutWriteSharing:
            other = std::make_unique<OtherHandle>(logPath(), FILE_SHARE_READ);
            QVERIFY(other->isOpen());
            remove = [&] { other->release(); };
            break;
        case Fault::ReadOnlyAttribute:
            QVERIFY(SetFileAttributesW(wide(logPath()).c_str(), FILE_ATTRIBUTE_READONLY));
            QVERIFY2(!opensForWriting(logPath()),
                     "the read-only attribute did not stop a write: does Wine's "
                     "server run with root's override of permissions?");
            remove = [&] { SetFileAttributesW(wide(logPath()).c_str(), FILE_ATTRIBUTE_NORMAL); };
            break;
        case Fault::FolderNamedLikeLog:
            QVERIFY(QDir().mkpath(logPath()));
            QVERIFY(writeFileBytes(logPath() + u"/kept.txt"_s, "inside\r\n"));
            remove = [&] { QDir(logPath()).removeRecursively(); };
            break;
        case Fault::UnwritableFolder:
            rules = std::make_unique<DenyAddingFiles>(folder());
            QVERIFY(rules->inPlace());
            QVERIFY2(!opensForWriting(logPath()),
                     "the access rules did not stop a new file: does Wine's server "
                     "run with root's override of permissions?");
            QVERIFY(!isWritableFolder(nativePath(folder())));
            remove = [&] { rules->remove(); };
            break;
        }
        const QByteArray before = snapshot(folder());
        if (fault == Fault::LockedByAnotherCopy)
            QVERIFY(other->lock());

        appended = std::async(std::launch::async, [this] { return append(logPath()); });
        // Only a guard against the suite hanging: the lock wait is short.
        QVERIFY2(appended.wait_for(std::chrono::seconds(60)) == std::future_status::ready, "the append hung");
        const LogAppendResult result = appended.get();
        QVERIFY(!result.ok);
        QVERIFY2(!result.error.isEmpty() && !result.error.contains(u"error"_s, Qt::CaseInsensitive),
                 qPrintable(result.error));
        qInfo("%s", qPrintable(result.error));
        if (fault == Fault::LockedByAnotherCopy)
            other->unlock();
        QCOMPARE(snapshot(folder()), before);

        remove();
        const QString list = u"9, 8, "_s;
        const LogAppendResult retried = append(logPath(), list);
        QVERIFY2(retried.ok, qPrintable(retried.error));
        QCOMPARE(fileBytes(logPath()), (earlierLog ? earlierGame : QByteArray()) + list.toUtf8() + loggedAt);
    }

    // Another copy's append takes a moment; this one waits its turn.
    void waitsForAShortlyHeldLock()
    {
        QVERIFY(writeFileBytes(logPath(), earlierGame));
        OtherHandle other(logPath(), FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
        QVERIFY(other.isOpen() && other.lock());
        std::thread otherCopy([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            other.release();
        });
        const LogAppendResult result = append(logPath());
        otherCopy.join();
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(fileBytes(logPath()), earlierGame + "9, 8, " + loggedAt);
    }

    // A spreadsheet or an editor that opens the log without sharing holds it as
    // another copy's lock does: the append waits for it, then writes its line,
    // or says that the log is in use and writes nothing.
    void waitsForAProgramHoldingTheLogUnshared_data()
    {
        QTest::addColumn<QByteArray>("before"); // what the log holds; none: the other program made it
        QTest::addColumn<bool>("letGo");        // whether it closes the file while the append waits

        QTest::newRow("an existing log, held throughout") << earlierGame << false;
        QTest::newRow("an existing log, let go during the wait") << earlierGame << true;
        QTest::newRow("a log the other program made, held throughout") << QByteArray() << false;
        QTest::newRow("a log the other program made, let go during the wait") << QByteArray() << true;
    }

    void waitsForAProgramHoldingTheLogUnshared()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, letGo);

        if (!before.isEmpty())
            QVERIFY(writeFileBytes(logPath(), before));
        OtherHandle other(logPath(), 0);
        QVERIFY(other.isOpen());
        int waits = 0;
        const LogAppendResult result = appendGameLine(nativePath(logPath()), u"9, 8, "_s, clock, std::nullopt, [&] {
            ++waits;
            if (letGo)
                other.release();
        });
        other.release();
        QVERIFY(waits > 0); // not refused at once
        if (letGo) {
            QVERIFY2(result.ok, qPrintable(result.error));
            QCOMPARE(fileBytes(logPath()), before + "9, 8, " + loggedAt);
        } else {
            QVERIFY(!result.ok);
            QCOMPARE(result.error, u"The log is in use by another program"_s);
            QCOMPARE(fileBytes(logPath()), before);
        }
    }

    void refusesWhatIsNotAFileOnADisk_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a named pipe") << u"\\\\.\\pipe\\quillmere-log-%1"_s.arg(GetCurrentProcessId());
        QTest::newRow("the NUL device") << u"NUL"_s;
    }

    void refusesWhatIsNotAFileOnADisk()
    {
        QFETCH(QString, path);
        HANDLE server = INVALID_HANDLE_VALUE;
        if (path.startsWith(u"\\\\.\\pipe\\"_s)) {
            server = CreateNamedPipeW(wide(path).c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096,
                                      4096, 0, nullptr);
            QVERIFY(server != INVALID_HANDLE_VALUE);
        } else {
            path = dir->filePath(path); // a device in any folder
        }

        auto appended = std::async(std::launch::async, [&] { return append(path); });
        QVERIFY2(appended.wait_for(std::chrono::seconds(60)) == std::future_status::ready, "the append hung");
        const LogAppendResult result = appended.get();
        QVERIFY(!result.ok);
        QCOMPARE(result.error.toUpper(), u"NOT A REGULAR FILE"_s);
        QVERIFY(QDir(folder()).isEmpty());
        if (server != INVALID_HANDLE_VALUE) {
            DWORD waiting = 0;
            QVERIFY(!PeekNamedPipe(server, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0);
            CloseHandle(server);
        }
    }

    void tornLastLineStaysApart_data() { addTornLastLineRows(); }

    void tornLastLineStaysApart()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);

        QVERIFY(writeFileBytes(logPath(), before));
        QVERIFY(append(logPath()).ok);
        QCOMPARE(fileBytes(logPath()), after);
    }

    // The user's data folder that cannot be made (access rules deny adding
    // folders where it would go): the log's place comes with the reason making
    // it meets, which the window shows rather than the open's "cannot find the
    // path", and nothing is left behind.
    void unmakeableFolderIsTheReason()
    {
        DenyAddingFiles rules(folder());
        QVERIFY(rules.inPlace());
        const QString data = dir->filePath(u"Quillmere"_s);
        QString makingMeets;
        QVERIFY(!makeFolderDurably(nativePath(data), &makingMeets));

        const LogLocation location = gameLogLocation(nativePath(folder()), nativePath(data));
        QCOMPARE(location.path, gameLogPath(nativePath(data)));
        QCOMPARE(location.folderError, makingMeets);
        QVERIFY(QDir(folder()).isEmpty());
    }

    // The log goes beside the program only where this user may add files,
    // whatever the folder's read-only attribute says, and never into the
    // folders programs and Windows are installed in.
    void writableFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("writable");

        const auto known = [](const KNOWNFOLDERID &id) {
            wchar_t *path = nullptr;
            QString folder;
            if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
                folder = QString::fromWCharArray(path);
            CoTaskMemFree(path);
            return folder;
        };
        // Names without a folder are made in the scratch folder.
        QTest::newRow("a folder of this user's") << u"plain"_s << true;
        QTest::newRow("a folder with the read-only attribute") << u"read-only attribute"_s << true;
        QTest::newRow("a folder that does not exist") << u"missing"_s << false;
        QTest::newRow("a relative path") << u"."_s << false;
        QTest::newRow("Program Files") << known(FOLDERID_ProgramFiles) << false;
        QTest::newRow("a folder inside Program Files") << known(FOLDERID_ProgramFilesCommon) << false;
        QTest::newRow("Program Files (x86)") << known(FOLDERID_ProgramFilesX86) << false;
        QTest::newRow("the Windows folder") << known(FOLDERID_Windows) << false;
    }

    void writableFolders()
    {
        QFETCH(QString, folder);
        QFETCH(bool, writable);

        if (folder == u"plain" || folder == u"read-only attribute") {
            folder = dir->filePath(folder);
            QVERIFY(QDir().mkpath(folder));
        } else if (folder == u"missing") {
            folder = dir->filePath(folder);
        }
        if (folder.endsWith(u"read-only attribute"_s))
            QVERIFY(SetFileAttributesW(wide(folder).c_str(), FILE_ATTRIBUTE_READONLY));
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

        QCOMPARE(isWritableFolder(nativePath(folder)), writable);
        // The probe leaves nothing behind.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
    }
};

QTEST_GUILESS_MAIN(LogAppendWindows)
#include "tst_log_append_windows.moc"
