// SPDX-License-Identifier: MIT

// The game log under faults, through the real window: whatever stops the line
// from reaching Games.dat, what was there stays byte for byte, the operator
// sees the ERROR box, and once the fault is gone one more press logs the game
// exactly once. And a long evening: a thousand games in one run, read back.

#include "append_rows.h"
#include "fake_clock.h"
#include "file_bytes.h"
#include "log/game_log.h"
#include "log_faults.h"
#include "platform/paths.h"
#include "window/qt_runtime.h"
#include "window_rig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace quillmere;
using namespace quillmere::testing;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(quillmere::testing::LogFault)

class LogFaults : public QObject
{
    Q_OBJECT

    // The program folder lies one level down in the rig's temporary folder,
    // so that faults can be made of the folder itself.
    std::unique_ptr<WindowRig> rig;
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
        rig->enter({.first = u"1"_s, .last = u"100"_s, .prizes = prizes});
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

    // The user's data folder as the program finds it with XDG_DATA_HOME and
    // HOME set so ("" for unset); the environment is put back afterwards.
    static std::filesystem::path dataFolderWith(const QString &dataHome, const QString &home)
    {
        const char *names[] = {"XDG_DATA_HOME", "HOME"};
        const QString values[] = {dataHome, home};
        std::optional<QByteArray> saved[2];
        for (int i = 0; i < 2; ++i) {
            if (qEnvironmentVariableIsSet(names[i]))
                saved[i] = qgetenv(names[i]);
            if (values[i].isEmpty())
                qunsetenv(names[i]);
            else
                qputenv(names[i], QFile::encodeName(values[i]));
        }
        const QString savedName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(u"Quillmere"_s);
        const std::filesystem::path folder = QtRuntime().dataFolder();
        QCoreApplication::setApplicationName(savedName);
        for (int i = 0; i < 2; ++i) {
            if (saved[i])
                qputenv(names[i], *saved[i]);
            else
                qunsetenv(names[i]);
        }
        return folder;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<WindowRig>();
        QVERIFY(rig->folder.isValid());
        QVERIFY(QDir().mkpath(folder()));
        rig->runtime.folder = nativePath(folder());
        // A program folder the log cannot use sends it to the data folder; with
        // both the same, every fault made here meets the log wherever it goes.
        rig->runtime.data = nativePath(folder());
        QVERIFY(QTest::qWaitForWindowExposed(rig->window.get()));
    }

    void cleanup()
    {
        removeFault(); // an immutable flag would keep the folder from going
        rig.reset();
    }

    void faultLeavesTheLogAsItWas_data()
    {
        QTest::addColumn<LogFault>("kind");
        QTest::addColumn<bool>("earlierLog");

        QTest::newRow("read-only folder") << LogFault::ReadOnlyFolder << true;
        QTest::newRow("read-only folder, no log yet") << LogFault::ReadOnlyFolder << false;
        QTest::newRow("a folder named Games.dat") << LogFault::FolderNamedLikeLog << false;
        QTest::newRow("a log that cannot be opened for writing") << LogFault::UnwritableLog << true;
        QTest::newRow("a program folder that is a file") << LogFault::FolderIsAFile << false;
        QTest::newRow("Games.dat links to a kernel attribute in /sys") << LogFault::LinkIntoSys << false;
        // Refused before any write: /dev/full is no regular file.
        QTest::newRow("Games.dat links to a device (/dev/full)") << LogFault::LinkToDevFull << false;
        QTest::newRow("the disk fills in the middle of the line") << LogFault::DiskFillsMidLine << true;
        QTest::newRow("the disk fills in the first line of a new log") << LogFault::DiskFillsMidLine << false;
        QTest::newRow("another program holds the log") << LogFault::HeldByAnotherProgram << true;
    }

    void faultLeavesTheLogAsItWas()
    {
        QFETCH(LogFault, kind);
        QFETCH(bool, earlierLog);

        if (earlierLog)
            QVERIFY(writeFileBytes(logPath(), earlierGame));
        QStringList tried;
        fault = makeLogFault(kind, folder(), &tried);
        if (!fault)
            QSKIP(qPrintable(u"no way to bring this fault about here: "_s + tried.join(u"; "_s)));
        qInfo("%s", qPrintable(fault->how));
        const QByteArray before = snapshot(base());

        const QString list = playGame(u"3"_s);
        QCOMPARE(rig->runtime.messages.size(), 1u);
        const FakeRuntime::Message &message = rig->runtime.messages.front();
        QCOMPARE(message.title, u"ERROR"_s);
        QVERIFY2(message.text.contains(logPath()), qPrintable(message.text));
        // The box says why, in the system's words.
        const qsizetype open = message.text.indexOf(u'(');
        QVERIFY2(open > 0 && message.text.indexOf(u')', open) > open + 1, qPrintable(message.text));
        QVERIFY2(!message.text.contains(u"UNKNOWN ERROR"_s), qPrintable(message.text));
        if (kind == LogFault::HeldByAnotherProgram)
            QVERIFY2(message.text.contains(u"IN USE BY ANOTHER PROGRAM"_s), qPrintable(message.text));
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
        QCOMPARE(fileBytes(logPath()), (earlierLog ? earlierGame : QByteArray()) + list.toUtf8() + loggedAt);
    }

    // The data folder as the program finds it, from XDG_DATA_HOME: a game
    // closed while the program folder is read-only lands there, and the next
    // one, with the folder writable again, beside the program.
    void readOnlyProgramFolderSendsTheLogToTheDataFolder()
    {
        const QString dataHome = base() + u"/data home"_s;
        rig->runtime.data = dataFolderWith(dataHome, QString()); // HOME plays no part
        const QString dataLog = dataHome + u"/Quillmere/Games.dat"_s;
        QCOMPARE(displayPath(gameLogPath(rig->runtime.data)), dataLog);

        QVERIFY(writeFileBytes(logPath(), earlierGame));
        QStringList tried;
        fault = makeLogFault(LogFault::ReadOnlyFolder, folder(), &tried);
        if (!fault)
            QSKIP(qPrintable(u"no way to make the program folder read-only here: "_s + tried.join(u"; "_s)));
        qInfo("read-only program folder: %s", qPrintable(fault->how));
        const QByteArray besideProgram = snapshot(folder());

        const QString first = playGame(u"3"_s);
        QVERIFY(rig->runtime.messages.empty());
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(fileBytes(dataLog), first.toUtf8() + loggedAt);
        QCOMPARE(snapshot(folder()), besideProgram);

        removeFault();
        const QString second = playGame(u"2"_s);
        QVERIFY(rig->runtime.messages.empty());
        QCOMPARE(fileBytes(logPath()), earlierGame + second.toUtf8() + loggedAt);
        QCOMPARE(fileBytes(dataLog), first.toUtf8() + loggedAt);
    }

    void unmakeableDataFolderIsTheReason_data()
    {
        // Folders in the scratch folder: XDG_DATA_HOME ("" for unset), and the
        // existing folder the fault makes read-only, where the data folder's
        // first missing folder would go.
        QTest::addColumn<QString>("dataHome");
        QTest::addColumn<QString>("readOnly");
        QTest::newRow("HOME not writable") << QString() << u"home"_s;
        QTest::newRow("XDG_DATA_HOME not writable") << u"data home"_s << u"data home"_s;
    }

    // A data folder that cannot be made: the box gives the reason its making
    // failed with, not the open's that would follow. Once the fault is gone,
    // the next press makes the folder and logs the game there.
    void unmakeableDataFolderIsTheReason()
    {
        QFETCH(QString, dataHome);
        QFETCH(QString, readOnly);
        for (const QString &folder : {u"home"_s, dataHome})
            QVERIFY(folder.isEmpty() || QDir(base()).mkpath(folder));
        rig->runtime.folder.clear(); // the system could not say where the program is
        rig->runtime.data =
            dataFolderWith(dataHome.isEmpty() ? QString() : base() + u'/' + dataHome, base() + u"/home"_s);
        const QString dataLog = displayPath(gameLogPath(rig->runtime.data));
        QVERIFY(dataLog.startsWith(base() + u'/' + readOnly + u'/'));
        const QString firstMissing =
            base() + u'/' + readOnly + u'/' + dataLog.mid(base().size() + readOnly.size() + 2).section(u'/', 0, 0);

        QStringList tried;
        fault = makeLogFault(LogFault::ReadOnlyFolder, base() + u'/' + readOnly, &tried);
        if (!fault)
            QSKIP(qPrintable(u"no way to make the folder read-only here: "_s + tried.join(u"; "_s)));
        qInfo("%s", qPrintable(fault->how));
        // What making that folder meets under this fault.
        fault->enter();
        const int made = ::mkdir(QFile::encodeName(firstMissing).constData(), 0777);
        const int error = errno;
        fault->leave();
        QVERIFY2(made != 0, "the fault did not stop making a folder");
        const QString reason = u"("_s + qt_error_string(error).toUpper() + u")"_s;
        const QByteArray before = snapshot(base());

        const QString list = playGame(u"3"_s);
        QCOMPARE(rig->runtime.messages.size(), 1u);
        const QString &text = rig->runtime.messages.front().text;
        QVERIFY2(text.contains(dataLog), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(u"not "_s + reason + u": "_s + text));
        QVERIFY(!rig->window->game().gameClosed());
        QCOMPARE(snapshot(base()), before);

        removeFault();
        pressGo();
        QCOMPARE(rig->runtime.messages.size(), 1u);
        QVERIFY(rig->window->game().gameClosed());
        QCOMPARE(fileBytes(dataLog), list.toUtf8() + loggedAt);
    }

    void thousandGamesReadBack()
    {
        constexpr int games = 1000;
        const QDateTime start(fakeDate, QTime(18, 0, 0));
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

        const QByteArray log = fileBytes(logPath());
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
