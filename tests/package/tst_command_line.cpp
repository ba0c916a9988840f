// SPDX-License-Identifier: MIT

// The program's command line, run as a packager or a user would run it: with
// no display at all, or with a display that has no server behind it.

#include "app/gui_start.h"

#include <QtTest>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

// Starts the built program as a child process and compares its exit code and both output streams
// with a table of expectations, then checks the wording of display errors by calling the function
// that composes it. Qt Test pairs each test slot with the slot of the same name ending in _data
// and runs it once per row. The rows share no state: a fresh process and environment are made for
// each start, so rows can be added or reordered freely.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void runsWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("display"); // DISPLAY, unset when empty
        // 0 when help or version was printed, 2 when the command line was refused, 1 when no
        // display could be opened.
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // patterns matched against the whole stream
        QTest::addColumn<QString>("err");

        // The name it was started by: quillmere, or quillmere.exe on Windows.
        const QString name = QFileInfo(QStringLiteral(QUILLMERE_PROGRAM)).fileName();
        // The raw string leaves \n and \S to the regular expression. Since a dot does not match a
        // line break, each option must fit on one line, and a third option in the list would fail
        // the match.
        const QString usage =
            QStringLiteral(
                R"(Usage: %1 \[options\]\nRaffle program\n\nOptions:\n  -h, --help +\S.*\n  -v, --version +\S.*\n)")
                .arg(QRegularExpression::escape(name));
        // Escaped so that the dots of the version number match only dots.
        const QString version = QStringLiteral("Quillmere ")
            + QRegularExpression::escape(QStringLiteral(QUILLMERE_VERSION)) + QStringLiteral("\n");
        // Serves two columns: as a display it leaves DISPLAY unset, and as a pattern it matches
        // only a stream that stayed empty.
        const QString none;

        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << none << 0 << usage << none;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << none << 0 << usage << none;
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << none << 0 << version << none;
        // A dead display is not even looked at.
        QTest::newRow("--version, display without a server")
            << QStringList{QStringLiteral("--version")} << QStringLiteral(":199") << 0 << version << none;
        // Qt's own options are left to Qt, whatever else is asked.
        QTest::newRow("Qt's -platform with --version")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}
            << none << 0 << version << none;

        // A refusal goes to standard error with the usage after it, and standard output stays
        // empty. The option is named without its dashes.
        QTest::newRow("unknown long option")
            << QStringList{QStringLiteral("--fullscreen")} << none << 2 << none
            << QStringLiteral("%1: Unknown option 'fullscreen'.\n\n").arg(name) + usage;
        QTest::newRow("unknown short option") << QStringList{QStringLiteral("-x")} << none << 2 << none
                                              << QStringLiteral("%1: Unknown option 'x'.\n\n").arg(name) + usage;
        // Qt adds this one with its standard help option; the program has no use for it.
        QTest::newRow("--help-all") << QStringList{QStringLiteral("--help-all")} << none << 2 << none
                                    << QStringLiteral("%1: Unknown option 'help-all'.\n\n").arg(name) + usage;
        // Fusion must be taken as the value of -style, or it would be reported as an unexpected
        // argument. The message names --prizes=3 without its value.
        QTest::newRow("unknown option after Qt's -style")
            << QStringList{QStringLiteral("-style"), QStringLiteral("Fusion"), QStringLiteral("--prizes=3")} << none
            << 2 << none << QStringLiteral("%1: Unknown option 'prizes'.\n\n").arg(name) + usage;
        QTest::newRow("argument") << QStringList{QStringLiteral("Games.dat")} << none << 2 << none
                                  << QStringLiteral("%1: unexpected argument 'Games.dat'\n\n").arg(name) + usage;
        QTest::newRow("Qt's -platform without its value")
            << QStringList{QStringLiteral("-platform")} << none << 2 << none
            << QStringLiteral("%1: Missing value after '-platform'.\n\n").arg(name) + usage;

        // Where this is zero the table ends here, without the rows that expect exit code 1.
        if (!QUILLMERE_DISPLAY_SERVER)
            return;
        QTest::newRow("no display")
            << QStringList{} << none << 1 << none
            << QStringLiteral("quillmere: no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
        QTest::newRow("display without a server") << QStringList{} << QStringLiteral(":199") << 1 << none
                                                  << QStringLiteral("quillmere: cannot open the display :199\n");
        // DISPLAY is unset in this row, so the :198 in the message can come only from the
        // argument.
        QTest::newRow("Qt's -display without a server")
            << QStringList{QStringLiteral("-display"), QStringLiteral(":198")} << none << 1 << none
            << QStringLiteral("quillmere: cannot open the display :198\n");
    }

    void runsWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, display);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);

        // The rest of the environment is inherited; only the variables that could steer the choice
        // of display go. A WAYLAND_DISPLAY left over from the tester's session would spoil the "no
        // display" row.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QLatin1String(name));
        // Has to follow the removal above, which would otherwise drop the row's own value.
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);

        QProcess program;
        program.setProcessEnvironment(environment);
        // Under Wine a start now and then fails inside Wine itself ("Internal
        // error") before the program runs; such a start is tried once more.
        program.start(QStringLiteral(QUILLMERE_PROGRAM), arguments);
        // Checking the error keeps a start that is merely slow from being repeated. If the second
        // start fails too, the wait below reports it.
        if (!program.waitForStarted(20000) && program.error() == QProcess::FailedToStart)
            program.start(QStringLiteral(QUILLMERE_PROGRAM), arguments);
        // A program that opened its window instead of exiting is caught here, after 20 seconds.
        QVERIFY2(program.waitForFinished(20000),
                 qPrintable(QStringLiteral("the program did not stop by itself: ") + program.errorString()));
        // Text streams on Windows end their lines with CR LF.
        const QString stdOut = QString::fromLocal8Bit(program.readAllStandardOutput())
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString stdErr = QString::fromLocal8Bit(program.readAllStandardError())
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // Anchored at both ends, so a stray warning before or after the expected text fails the
        // row.
        const auto matchesWhole = [](const QString &pattern, const QString &text) {
            return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
        };
        QVERIFY2(matchesWhole(out, stdOut), qPrintable(QStringLiteral("stdout: ") + stdOut));
        QVERIFY2(matchesWhole(err, stdErr), qPrintable(QStringLiteral("stderr: ") + stdErr));
    }

    // Which display the one line names, for the platforms Qt may be asked for.
    void displayProblem_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("x11Display");
        QTest::addColumn<QString>("waylandDisplay");
        QTest::addColumn<QString>("problem");

        // With no platform asked for, the X11 display is named ahead of the Wayland one.
        QTest::newRow("default, both set") << QString() << QStringLiteral(":0") << QStringLiteral("wayland-1")
                                           << QStringLiteral("cannot open the display :0");
        QTest::newRow("default, Wayland only") << QString() << QString() << QStringLiteral("wayland-1")
                                               << QStringLiteral("cannot open the Wayland display wayland-1");
        // What follows the colon is the plugin's options and does not affect the choice.
        QTest::newRow("xcb with plugin options") << QStringLiteral("xcb:nograb") << QStringLiteral(":3") << QString()
                                                 << QStringLiteral("cannot open the display :3");
        // Asking for xcb rules out the Wayland display even though it is set, so only DISPLAY is
        // reported missing.
        QTest::newRow("xcb, Wayland only") << QStringLiteral("xcb") << QString() << QStringLiteral("wayland-1")
                                           << QStringLiteral("no display: DISPLAY is not set");
        // The first platform in the list decides, although the X11 display is set. With no Wayland
        // display given, the message falls back to wayland-0.
        QTest::newRow("Wayland first in a list") << QStringLiteral("wayland;xcb") << QStringLiteral(":0") << QString()
                                                 << QStringLiteral("cannot open the Wayland display wayland-0");
        // The platform is quoted without its options.
        QTest::newRow("a platform without displays") << QStringLiteral("vnc:size=800x600") << QString() << QString()
                                                     << QStringLiteral("cannot start the display platform \"vnc\"");
    }

    void displayProblem()
    {
        QFETCH(QString, platform);
        QFETCH(QString, x11Display);
        QFETCH(QString, waylandDisplay);
        QFETCH(QString, problem);
        // Compared exactly, not as a pattern; the "quillmere: " prefix and the line end seen on
        // the stream are not part of this text.
        QCOMPARE(quillmere::describeDisplayProblem(platform, x11Display, waylandDisplay), problem);
    }
};

// Creates no GUI application, so the test itself also runs on a machine without a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
