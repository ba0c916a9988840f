// SPDX-License-Identifier: MIT

// quillmere.exe as the shell and the system see the file: a 64-bit GUI
// program (no console window opens with it), the project's icon with all its
// images, a version resource the file's properties list, a manifest that
// makes it per-monitor DPI aware and never elevated, and the big number's
// face carried beside it with its licence.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#include <cstring>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

const QString program = QFileInfo(QStringLiteral(QUILLMERE_PROGRAM)).absoluteFilePath();

#pragma pack(push, 2)
// An icon file's header and one entry of its directory, as on disk.
struct IconDirectory
{
    WORD reserved;
    WORD type;
    WORD count;
};
struct IconFileEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    DWORD offset;
};
// The same entry in a group icon resource, which names the image resource
// instead of an offset.
struct GroupIconEntry
{
    BYTE width;
    BYTE height;
    BYTE colourCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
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
        images.append({entry.width, entry.height, entry.bitCount, entry.bytes});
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

} // namespace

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
        const auto path = reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(program).utf16());
        module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        QVERIFY2(module, qPrintable(program));
        const DWORD size = GetFileVersionInfoSizeW(path, nullptr);
        QVERIFY(size > 0);
        versionInfo.resize(size);
        QVERIFY(GetFileVersionInfoW(path, 0, size, versionInfo.data()));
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
            carried.append({entry.width, entry.height, entry.bitCount, entry.bytes});
            QCOMPARE(quint32(resource(module, MAKEINTRESOURCEW(entry.id), RT_ICON).size()), entry.bytes);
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
};

QTEST_MAIN(WindowsProgram)
#include "tst_windows_program.moc"
