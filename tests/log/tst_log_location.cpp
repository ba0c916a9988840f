// SPDX-License-Identifier: MIT

#include "log/log_location.h"
#include "platform/folders.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <pwd.h>
#include <unistd.h>

using namespace quillmere;
using namespace Qt::StringLiterals;

class WhereTheLogGoes : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        // Paths in a scratch folder holding a folder "program" and a file "a file".
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("dataFolder");
        // The log's expected place in the scratch folder; "" for none.
        QTest::addColumn<QString>("expected");

        QTest::newRow("a writable program folder") << u"program"_s << u"data"_s << u"program/Games.dat"_s;
        // The system could not say where the program is.
        QTest::newRow("an empty program folder") << QString() << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a relative program folder") << u"."_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a program folder renamed away") << u"renamed"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a program folder that is a file") << u"a file"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("a data folder several levels down")
            << QString() << u"home/.local/share/Quillmere"_s << u"home/.local/share/Quillmere/Games.dat"_s;
        QTest::newRow("no usable folder at all") << QString() << QString() << QString();
        // Where the system installs programs, even for root, who may write there.
        QTest::newRow("/usr/bin") << u"/usr/bin"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("/bin, a link into /usr") << u"/bin"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("/usr/local/bin") << u"/usr/local/bin"_s << u"data"_s << u"data/Games.dat"_s;
        QTest::newRow("/opt") << u"/opt"_s << u"data"_s << u"data/Games.dat"_s;
    }

    void choice()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, dataFolder);
        QFETCH(QString, expected);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        QVERIFY(QDir(scratch.path()).mkdir(u"program"_s));
        QFile file(scratch.filePath(u"a file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Relative paths are kept relative: they must not count however they resolve.
        const auto inScratch = [&](const QString &path) {
            return path.isEmpty() || path == u"." || path.startsWith(u'/') ? path : scratch.filePath(path);
        };

        const QString location =
            displayPath(gameLogLocation(nativePath(inScratch(programFolder)), nativePath(inScratch(dataFolder))).path);
        QCOMPARE(location, inScratch(expected));
        if (!location.isEmpty())
            QVERIFY(QFileInfo(location).dir().exists());
        // Nothing is created beside the program, in particular no log file.
        QVERIFY(QDir(scratch.filePath(u"program"_s)).isEmpty());
        QVERIFY(!QFileInfo::exists(location));
    }

    // A program folder whose name is no valid UTF-8 takes the log as any
    // other: the name's bytes are kept as they are, never turned into text.
    void programFolderNamedInRawBytes()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const std::filesystem::path program = nativePath(scratch.path()) / "draws \xff\xfe";
        QVERIFY(std::filesystem::create_directory(program));
        const std::filesystem::path log = gameLogLocation(program, nativePath(scratch.filePath(u"data"_s))).path;
        QCOMPARE(log, program / "Games.dat");
        QVERIFY(!QFileInfo::exists(scratch.filePath(u"data"_s)));
    }

    void dataFolder_data()
    {
        // Paths in a scratch folder; "-" for a variable that is unset.
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("home");
        // The expected folder in the scratch folder; "~" for the user database's home.
        QTest::addColumn<QString>("expected");

        QTest::newRow("XDG_DATA_HOME") << u"/share"_s << u"/home"_s << u"/share/Quillmere"_s;
        QTest::newRow("no XDG_DATA_HOME") << u"-"_s << u"/home"_s << u"/home/.local/share/Quillmere"_s;
        QTest::newRow("an empty XDG_DATA_HOME") << QString() << u"/home"_s << u"/home/.local/share/Quillmere"_s;
        QTest::newRow("a relative XDG_DATA_HOME is ignored")
            << u"share"_s << u"/home"_s << u"/home/.local/share/Quillmere"_s;
        QTest::newRow("no HOME: the user database's") << u"-"_s << u"-"_s << u"~/.local/share/Quillmere"_s;
        QTest::newRow("a relative HOME: the user database's") << u"-"_s << u"home"_s << u"~/.local/share/Quillmere"_s;
    }

    // The user's data folder is always an absolute path, by the XDG rules.
    void dataFolder()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString savedName = QCoreApplication::applicationName();
        const QString savedOrganization = QCoreApplication::organizationName();
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        const QByteArray savedHome = qgetenv("HOME");
        const bool hadHome = qEnvironmentVariableIsSet("HOME");
        const auto setOrUnset = [&](const char *name, const QString &value) {
            if (value == u"-")
                qunsetenv(name);
            else
                qputenv(name, QFile::encodeName(value.startsWith(u'/') ? scratch.path() + value : value));
        };
        setOrUnset("XDG_DATA_HOME", dataHome);
        setOrUnset("HOME", home);
        QCoreApplication::setApplicationName(u"Quillmere"_s);
        QCoreApplication::setOrganizationName(QString());

        const std::filesystem::path folder = userDataFolder();

        QCoreApplication::setApplicationName(savedName);
        QCoreApplication::setOrganizationName(savedOrganization);
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        if (hadHome)
            qputenv("HOME", savedHome);
        else
            qunsetenv("HOME");

        const passwd *user = ::getpwuid(::geteuid());
        QVERIFY(user);
        const QString userHome = QFile::decodeName(user->pw_dir);
        QCOMPARE(displayPath(folder),
                 expected.startsWith(u'~') ? userHome + expected.mid(1) : scratch.path() + expected);
    }
};

QTEST_GUILESS_MAIN(WhereTheLogGoes)
#include "tst_log_location.moc"
