// SPDX-License-Identifier: MIT

// quillmere.exe as the shell and the system see the file: a 64-bit GUI
// program (no console window opens with it), the project's icon with all its
// images, a version resource the file's properties list, a manifest that
// makes it per-monitor DPI aware and never elevated, and the big number's
// face carried beside it with its licence. And its command line's reply as a
// script or a user started from Explorer gets it.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstring>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QString program = QFileInfo(QStringLiteral(QUILLMERE_PROGRAM)).absoluteFilePath();

#pragma pack(push, 2)
// An icon file's header.
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
};
// One image in an icon's directory, as the file and the resource both have it.
struct IconImageEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
};
// The file says where the image starts; a group icon resource names the
// image's own resource instead.
struct IconFileEntry
{
    IconImageEntry image;
    DWORD offset;
};
struct GroupIconEntry
{
    IconImageEntry image;
    WORD id;
};
#pragma pack(pop)

// The images an icon holds: size, colours and byte count of each, in order.
struct IconImage
{
    int width;
    int height;
    int bitCount;
    quint32 bytes;
    bool operator==(const IconImage &) const = default;
};

QList<IconImage> imagesOfIconFile(const QByteArray &file)
{
    QList<IconImage> images;
    IconDirectory directory = {};
    if (file.size() < qsizetype(sizeof directory))
        return images;
    std::memcpy(&directory, file.constData(), sizeof directory);
    for (int i = 0; i < directory.count; ++i) {
        IconFileEntry entry = {};
        const qsizetype at = qsizetype(sizeof directory + std::size_t(i) * sizeof entry);
        if (file.size() < at + qsizetype(sizeof entry))
            break;
        std::memcpy(&entry, file.constData() + at, sizeof entry);
        images.append({entry.image.width, entry.image.height, entry.image.bitCount, entry.image.bytes});
    }
    return images;
}

QByteArray resource(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    const HRSRC found = FindResourceW(module, name, type);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    if (!loaded)
        return {};
    return QByteArray(static_cast<const char *>(LockResource(loaded)), qsizetype(SizeofResource(module, found)));
}

// Where the program's standard output and error lead.
enum class Sink {
    File,
    Pipe,
    Nowhere, // started from Explorer: no handles and no console
};

// What a started program showed: the bytes its streams wrote, the box it
// opened instead (title and texts), and how it ended.
struct Reply
{
    QByteArray streamed;
    bool boxShown = false;
    QString boxTitle;
    QStringList boxTexts;
    bool ended = false;
    DWORD exitCode = 0;
};

// The visible top-level window of process `id`, if it has one.
HWND windowOf(DWORD id)
{
    struct Search
    {
        DWORD id;
        HWND found;
    } search{id, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) {
            auto *wanted = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != wanted->id || !IsWindowVisible(window))
                return TRUE;
            wanted->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

QString windowText(HWND window)
{
    QString text(GetWindowTextLengthW(window), Qt::Uninitialized);
    text.resize(GetWindowTextW(window, reinterpret_cast<wchar_t *>(text.data()), int(text.size() + 1)));
    return text;
}

// Runs quillmere.exe with `arguments`, its standard output and error both
// going to `sink`; a file or pipe is handed over as the starter's own streams
// (no STARTF_USESTDHANDLES: what a Unix shell does under Wine) or in the
// start-up information. A box it opens is read and answered.
Reply run(const QString &arguments, Sink sink, bool inStartupInfo)
{
    Reply reply;
    QTemporaryDir folder;
    SECURITY_ATTRIBUTES inherited = {DWORD(sizeof inherited), nullptr, TRUE};
    HANDLE stream = nullptr;
    HANDLE pipeEnd = nullptr; // the end the test reads from
    const QString file = folder.filePath(u"reply.txt"_s);
    if (sink == Sink::File)
        stream = CreateFileW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(file).utf16()), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    if (sink == Sink::Pipe && CreatePipe(&pipeEnd, &stream, &inherited, 0))
        SetHandleInformation(pipeEnd, HANDLE_FLAG_INHERIT, 0);
    if (sink != Sink::Nowhere && (!stream || stream == INVALID_HANDLE_VALUE))
        return reply;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    DWORD creation = 0;
    const HANDLE ownOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE ownError = GetStdHandle(STD_ERROR_HANDLE);
    if (sink == Sink::Nowhere) {
        creation = DETACHED_PROCESS;
    } else if (inStartupInfo) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = startup.hStdError = stream;
    } else {
        SetStdHandle(STD_OUTPUT_HANDLE, stream);
        SetStdHandle(STD_ERROR_HANDLE, stream);
    }
    QString commandLine = u"\"%1\" %2"_s.arg(QDir::toNativeSeparators(program), arguments);
    PROCESS_INFORMATION started = {};
    const bool isRunning = CreateProcessW(nullptr, reinterpret_cast<LPWSTR>(commandLine.data()), nullptr, nullptr,
                                          sink != Sink::Nowhere, creation, nullptr, nullptr, &startup, &started);
    SetStdHandle(STD_OUTPUT_HANDLE, ownOutput);
    SetStdHandle(STD_ERROR_HANDLE, ownError);
    if (stream)
        CloseHandle(stream); // the program holds its own copy
    if (!isRunning) {
        if (pipeEnd)
            CloseHandle(pipeEnd);
        return reply;
    }
    CloseHandle(started.hThread);

    // Only a guard against a program that never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto drainPipe = [&] {
        DWORD waiting = 0;
        while (pipeEnd && PeekNamedPipe(pipeEnd, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
            QByteArray bytes(waiting, Qt::Uninitialized);
            DWORD got = 0;
            if (!ReadFile(pipeEnd, bytes.data(), waiting, &got, nullptr))
                break;
            reply.streamed += bytes.left(got);
        }
    };
    while (!reply.ended && std::chrono::steady_clock::now() < deadline) {
        reply.ended = WaitForSingleObject(started.hProcess, 50) == WAIT_OBJECT_0;
        drainPipe();
        if (const HWND box = reply.boxShown ? nullptr : windowOf(started.dwProcessId)) {
            reply.boxShown = true;
            reply.boxTitle = windowText(box);
            EnumChildWindows(
                box,
                [](HWND child, LPARAM texts) {
                    if (const QString text = windowText(child); !text.isEmpty())
                        reinterpret_cast<QStringList *>(texts)->append(text);
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&reply.boxTexts));
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    }
    if (reply.ended)
        GetExitCodeProcess(started.hProcess, &reply.exitCode);
    else
        TerminateProcess(started.hProcess, 1);
    WaitForSingleObject(started.hProcess, INFINITE);
    CloseHandle(started.hProcess);
    if (pipeEnd)
        CloseHandle(pipeEnd);
    if (sink == Sink::File) {
        QFile written(file);
        if (written.open(QIODevice::ReadOnly))
            reply.streamed = written.readAll();
    }
    return reply;
}

} // namespace

Q_DECLARE_METATYPE(Sink)

class WindowsProgram : public QObject
{
    Q_OBJECT

    HMODULE module = nullptr;
    QByteArray versionInfo;

    QString versionText(const QString &name) const
    {
        void *value = nullptr;
        UINT length = 0;
        const QString key = u"\\StringFileInfo\\040904B0\\"_s + name;
        if (!VerQueryValueW(versionInfo.constData(), reinterpret_cast<LPCWSTR>(key.utf16()), &value, &length)
            || length == 0)
            return {};
        return QString::fromWCharArray(static_cast<const wchar_t *>(value), int(length) - 1);
    }

private slots:
    void initTestCase()
    {
        const QString path = QDir::toNativeSeparators(program);
        module = LoadLibraryExW(reinterpret_cast<LPCWSTR>(path.utf16()), nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        QVERIFY2(module, qPrintable(program));
        // The version resource as the module carries it; VerQueryValueW reads a copy.
        const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
        QVERIFY(resource);
        const DWORD size = SizeofResource(module, resource);
        const void *data = LockResource(LoadResource(module, resource));
        QVERIFY(data && size > 0);
        versionInfo = QByteArray(static_cast<const char *>(data), qsizetype(size));
    }

    void cleanupTestCase()
    {
        if (module)
            FreeLibrary(module);
    }

    void isA64BitGuiProgram()
    {
        QFile file(program);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        IMAGE_DOS_HEADER dos = {};
        QVERIFY(bytes.size() > qsizetype(sizeof dos));
        std::memcpy(&dos, bytes.constData(), sizeof dos);
        QCOMPARE(dos.e_magic, WORD(IMAGE_DOS_SIGNATURE));
        IMAGE_NT_HEADERS64 headers = {};
        QVERIFY(bytes.size() >= dos.e_lfanew + qsizetype(sizeof headers));
        std::memcpy(&headers, bytes.constData() + dos.e_lfanew, sizeof headers);
        QCOMPARE(headers.Signature, DWORD(IMAGE_NT_SIGNATURE));
        QCOMPARE(headers.FileHeader.Machine, WORD(IMAGE_FILE_MACHINE_AMD64));
        QCOMPARE(headers.OptionalHeader.Subsystem, WORD(IMAGE_SUBSYSTEM_WINDOWS_GUI));
    }

    // The shell shows the group of the lowest number; it must be the
    // project's icon with every one of its images.
    void carriesTheProjectsIcon()
    {
        QFile iconFile(QStringLiteral(QUILLMERE_ASSETS_DIR "/quillmere.ico"));
        QVERIFY(iconFile.open(QIODevice::ReadOnly));
        const QList<IconImage> expected = imagesOfIconFile(iconFile.readAll());
        QCOMPARE(expected.size(), 10);

        const QByteArray group = resource(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
        QVERIFY(group.size() >= qsizetype(sizeof(IconDirectory)));
        IconDirectory directory = {};
        std::memcpy(&directory, group.constData(), sizeof directory);
        QList<IconImage> carried;
        for (int i = 0; i < directory.count; ++i) {
            GroupIconEntry entry = {};
            const qsizetype at = qsizetype(sizeof directory + std::size_t(i) * sizeof entry);
            QVERIFY(group.size() >= at + qsizetype(sizeof entry));
            std::memcpy(&entry, group.constData() + at, sizeof entry);
            carried.append({entry.image.width, entry.image.height, entry.image.bitCount, entry.image.bytes});
            QCOMPARE(quint32(resource(module, MAKEINTRESOURCEW(entry.id), RT_ICON).size()), entry.image.bytes);
        }
        QCOMPARE(carried, expected);
    }

    void versionResource_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("product name") << u"ProductName"_s << u"Quillmere"_s;
        QTest::newRow("description") << u"FileDescription"_s << u"Raffle program"_s;
        QTest::newRow("product version") << u"ProductVersion"_s << QStringLiteral(QUILLMERE_VERSION);
        QTest::newRow("file version") << u"FileVersion"_s << QStringLiteral(QUILLMERE_VERSION);
        QTest::newRow("file name") << u"OriginalFilename"_s << u"quillmere.exe"_s;
    }

    void versionResource()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(versionText(name), value);
    }

    void versionNumbersAreTheProjects()
    {
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT length = 0;
        QVERIFY(VerQueryValueW(versionInfo.constData(), L"\\", reinterpret_cast<void **>(&fixed), &length));
        QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
        const QString numbers = u"%1.%2.%3"_s.arg(HIWORD(fixed->dwProductVersionMS))
                                    .arg(LOWORD(fixed->dwProductVersionMS))
                                    .arg(HIWORD(fixed->dwProductVersionLS));
        QCOMPARE(numbers, QStringLiteral(QUILLMERE_VERSION));
        QCOMPARE(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
        QCOMPARE(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
        QVERIFY2(versionText(u"LegalCopyright"_s).contains(u"the Quillmere authors"_s),
                 qPrintable(versionText(u"LegalCopyright"_s)));
    }

    void manifest()
    {
        const QByteArray manifest = resource(module, CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
        QVERIFY(!manifest.isEmpty());
        QVERIFY(manifest.contains("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                                  "PerMonitorV2</dpiAwareness>"));
        QVERIFY(manifest.contains("<requestedExecutionLevel level=\"asInvoker\""));
    }

    void carriesTheNumbersFaceWithItsLicence()
    {
        const QString folder = QFileInfo(program).path();
        const int face = QFontDatabase::addApplicationFont(folder + u"/LiberationSansNarrow-BoldItalic.ttf"_s);
        QVERIFY(face >= 0);
        QCOMPARE(QFontDatabase::applicationFontFamilies(face), QStringList{u"Liberation Sans Narrow"_s});
        QVERIFY(QFontDatabase::styles(u"Liberation Sans Narrow"_s).contains(u"Bold Italic"_s));

        QFile licence(folder + u"/LiberationSansNarrow-BoldItalic-LICENSE.txt"_s);
        QVERIFY(licence.open(QIODevice::ReadOnly));
        QVERIFY(licence.readAll().contains("LIBERATION"));
    }

    // Redirected to a file or a pipe, however the starter hands the streams
    // over, the reply is written there; with nowhere to write it, it is shown
    // in a box.
    void commandLineReply_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<Sink>("sink");
        QTest::addColumn<bool>("inStartupInfo");
        QTest::addColumn<QString>("reply"); // a pattern for the whole text, lines ending in LF
        QTest::addColumn<DWORD>("exitCode");

        const QString usage = uR"(Usage: quillmere\.exe \[options\]\nRaffle program\n\n)"_s
            + uR"(Options:\n  -h, --help +\S.*\n  -v, --version +\S.*\n)"_s;
        const struct
        {
            QString arguments;
            QString reply;
            DWORD exitCode;
        } replies[] = {
            {u"--version"_s, u"Quillmere "_s + QRegularExpression::escape(QStringLiteral(QUILLMERE_VERSION)) + u"\n"_s,
             0},
            {u"--help"_s, usage, 0},
            {u"--fullscreen"_s, uR"(quillmere\.exe: Unknown option 'fullscreen'\.\n\n)"_s + usage, 2},
        };
        for (const auto &[arguments, reply, exitCode] : replies) {
            for (const bool inStartupInfo : {false, true}) {
                const char *handOver = inStartupInfo ? "in the start-up information" : "as the starter's own";
                QTest::addRow("%s to a file, %s", qPrintable(arguments), handOver)
                    << arguments << Sink::File << inStartupInfo << reply << exitCode;
                QTest::addRow("%s to a pipe, %s", qPrintable(arguments), handOver)
                    << arguments << Sink::Pipe << inStartupInfo << reply << exitCode;
            }
            QTest::addRow("%s from Explorer", qPrintable(arguments))
                << arguments << Sink::Nowhere << false << reply << exitCode;
        }
    }

    void commandLineReply()
    {
        QFETCH(QString, arguments);
        QFETCH(Sink, sink);
        QFETCH(bool, inStartupInfo);
        QFETCH(QString, reply);
        QFETCH(DWORD, exitCode);

        const Reply shown = run(arguments, sink, inStartupInfo);
        QVERIFY2(shown.ended, "the program did not end by itself");
        QCOMPARE(shown.exitCode, exitCode);
        const QRegularExpression whole(QRegularExpression::anchoredPattern(reply));
        if (sink == Sink::Nowhere) {
            QVERIFY(shown.boxShown);
            QCOMPARE(shown.boxTitle, u"Quillmere"_s);
            // The box's texts: the reply, trimmed, and its button's.
            QVERIFY2(std::any_of(shown.boxTexts.cbegin(), shown.boxTexts.cend(),
                                 [&](const QString &text) { return whole.match(text + u'\n').hasMatch(); }),
                     qPrintable(shown.boxTexts.join(u'\n')));
            return;
        }
        QVERIFY2(!shown.boxShown, qPrintable(u"a box instead: "_s + shown.boxTexts.join(u'\n')));
        // A text stream on Windows: every line ends in CR LF.
        const QString text = QString::fromLocal8Bit(shown.streamed);
        QCOMPARE(text.count(u"\r\n"_s), text.count(u'\n'));
        QVERIFY2(whole.match(QString(text).replace(u"\r\n"_s, u"\n"_s)).hasMatch(), qPrintable(text));
    }
};

QTEST_MAIN(WindowsProgram)
#include "tst_windows_program.moc"
