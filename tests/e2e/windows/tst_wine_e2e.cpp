// SPDX-License-Identifier: MIT

// The Windows artefacts as a user meets them, under Wine on an X screen with a
// window manager: the installer run silently, the installed program playing a
// game into the user's data folder, the unpacked zip logging beside itself and
// switching to full screen and back as the Linux program does on the same
// screen, and the uninstaller leaving every log where it was.
// Run by run.sh, which makes the Wine prefix and names the artefacts.
//
// Wine finds this machine's fonts through fontconfig, Liberation Sans Narrow
// among them. Windows has no such face: the Windows program runs with that
// face hidden from Wine, so its number is drawn from the face it carries.
#include "logged_games.h"
#include "running_program.h"
#include "screenshots.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace quillmere::e2e;
using namespace Qt::StringLiterals;

namespace {

const QColor numberInk(0x80, 0x00, 0x80);
const QString installedProgram = u"C:\\Program Files\\Quillmere\\quillmere.exe"_s;
const QString uninstallKey = u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillmere"_s;

// Runs a Windows program, or one of Wine's tools, in the test's prefix and
// gives its output with Windows' line ends made Unix ones.
std::optional<QString> wine(const QString &tool, const QStringList &arguments)
{
    const std::optional<QString> output = runTool(tool, arguments, 5 * patience);
    return output ? std::optional<QString>(QString(*output).remove(u'\r')) : std::nullopt;
}

QString unixPath(const QString &windowsPath)
{
    return wine(u"winepath"_s, {u"-u"_s, windowsPath}).value_or(QString());
}

// Every file under folder, as paths relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int gamesIn(const QString &logPath)
{
    const std::optional<QList<LoggedGame>> games = loggedGames(fileBytes(logPath));
    return games ? int(games->size()) : -1;
}

// Whether a control drawn over the picture stands at place: its top row covers
// the picture, and the rows just above and below it show the picture.
bool standsAt(const QImage &shot, QRect place)
{
    const QImage &picture = stagePicture();
    if (shot.isNull() || !shot.rect().contains(place.adjusted(0, -2, 0, 2)))
        return false;
    int covered = 0;
    for (int x = place.left(); x <= place.right(); ++x)
        covered += shot.pixel(x, place.top()) != picture.pixel(x, place.top());
    return covered * 10 >= place.width() * 9
        && showsPicture(shot, QRect(place.left(), place.top() - 2, place.width(), 1))
        && showsPicture(shot, QRect(place.left(), place.bottom() + 2, place.width(), 1));
}

// Where a control of the design stands once the window has grown by grown:
// GO and Exit keep to the bottom-right corner, the list of drawn tickets to the
// bottom edge.
bool anchoredControlsStandAt(const QImage &shot, QPoint grown)
{
    const QRect drawnList = fromTwips(300, 4515, 7365, 765);
    return standsAt(shot, at::goButton.translated(grown)) && standsAt(shot, at::exitButton.translated(grown))
        && standsAt(shot, drawnList.translated(0, grown.y()));
}

// What one game of a single prize shows, played on either build.
struct OneGame
{
    QRect atStart;
    QImage drawn; // the window with the drawn number
    QRect fullScreen;
    QImage fullScreenShot;
    QRect back;
    int ticket = 0;
};

// Tickets 1000 and 1001, one prize: the number is one of two, so a second
// build can be played until it draws the same and its ink compared.
std::optional<OneGame> playOneGame(RunningProgram &program)
{
    OneGame game;
    if (!program.start())
        return std::nullopt;
    game.atStart = program.geometry().value_or(QRect());
    if (!program.enter(at::firstTicket, u"1000"_s) || !program.enter(at::lastTicket, u"1001"_s)
        || !program.enter(at::prizes, u"1"_s) || !program.press(u"F2"_s))
        return std::nullopt;
    const bool drawn = QTest::qWaitFor(
        [&] {
            game.drawn = program.grab();
            return showsPicture(game.drawn, at::entryStrip) && inkHeight(game.drawn, at::bigNumber, numberInk) > 100;
        },
        patience);
    if (!drawn || !program.press(u"F3"_s))
        return std::nullopt;
    // Full screen once the window has grown and painted its picture at the far corner.
    const bool full = QTest::qWaitFor(
        [&] {
            game.fullScreen = program.geometry().value_or(QRect());
            game.fullScreenShot = program.grab();
            return game.fullScreen.width() > 1000
                && showsPicture(game.fullScreenShot, QRect(game.fullScreen.width() - 300, 100, 100, 100));
        },
        patience);
    if (!full || !program.press(u"F3"_s))
        return std::nullopt;
    if (!QTest::qWaitFor([&] { return program.geometry().value_or(QRect()).size() == designSize; }, patience))
        return std::nullopt;
    // The window is sized and then placed, two requests the window manager
    // carries out in turn: the place it stands at once it has the size may be
    // its full-screen one still. A place never reached is the last one seen.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            game.back = program.geometry().value_or(QRect());
            return game.back == game.atStart;
        },
        patience));
    if (!program.press(u"F2"_s) || !QTest::qWaitFor([&] { return gamesIn(program.logPath()) == 1; }, patience))
        return std::nullopt;
    game.ticket = loggedGames(program.log())->first().tickets.value(0);
    if (!program.press(u"alt+x"_s) || !program.waitForCleanExit())
        return std::nullopt;
    return game;
}

// The share of ink pixels two masks have in common, each taken from the top
// left of its ink: 1 for the same shape, lower as the shapes part.
double inkOverlap(const QImage &a, const QImage &b)
{
    const QRect inA = inkBounds(a);
    const QRect inB = inkBounds(b);
    const QSize size = inA.size().expandedTo(inB.size());
    int both = 0;
    int either = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPoint pa = inA.topLeft() + QPoint(x, y);
            const QPoint pb = inB.topLeft() + QPoint(x, y);
            const bool inkA = a.rect().contains(pa) && a.pixelColor(pa).value() > 0;
            const bool inkB = b.rect().contains(pb) && b.pixelColor(pb).value() > 0;
            both += inkA && inkB;
            either += inkA || inkB;
        }
    }
    return either ? double(both) / either : 0;
}

} // namespace

class WineEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installerListsTheProgram();
    void installedCopyLogsInTheDataFolder();
    void portableCopyPlaysAsOnLinux();
    void uninstallerKeepsEveryLog();

private:
    // The Windows program at path (as Windows names it), started under Wine.
    ProgramInPlace windowsProgram(const QString &path, const QString &folder) const;

    QTemporaryDir m_fontConfig;
    QString m_installFolder;
    QString m_dataLog;
    QTemporaryDir m_unpacked;
    QString m_portableFolder;
};

void WineEndToEnd::initTestCase()
{
    const QString setup = qEnvironmentVariable("QUILLMERE_SETUP");
    const QString zip = qEnvironmentVariable("QUILLMERE_ZIP");
    QVERIFY2(QFile::exists(setup) && QFile::exists(zip) && qEnvironmentVariableIsSet("WINEPREFIX"),
             "run.sh names the installer, the zip and the Wine prefix");
    QVERIFY(!stagePicture().isNull());

    QVERIFY(m_fontConfig.isValid());
    QFile fontConfig(m_fontConfig.filePath(u"fonts.conf"_s));
    QVERIFY(fontConfig.open(QIODevice::WriteOnly));
    fontConfig.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include>/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><glob>*/LiberationSansNarrow-*</glob></rejectfont></selectfont>
</fontconfig>
)");
    fontConfig.close();

    const std::optional<QString> appData = wine(u"wine"_s, {u"cmd.exe"_s, u"/c"_s, u"echo %APPDATA%"_s});
    QVERIFY(appData);
    m_dataLog = unixPath(*appData + u"\\Quillmere\\Games.dat"_s);
    m_installFolder = QFileInfo(unixPath(installedProgram)).path();
    QVERIFY(!m_dataLog.isEmpty() && !m_installFolder.isEmpty());
    QVERIFY2(!QFile::exists(m_dataLog), "the Wine prefix is a fresh one");

    QVERIFY(wine(u"wine"_s, {setup, u"/S"_s}));

    QVERIFY(m_unpacked.isValid());
    QVERIFY(wine(u"unzip"_s, {u"-q"_s, zip, u"-d"_s, m_unpacked.path()}));
    const QStringList folders = QDir(m_unpacked.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(folders, QStringList{QFileInfo(zip).completeBaseName()});
    m_portableFolder = m_unpacked.filePath(folders.first());
}

ProgramInPlace WineEndToEnd::windowsProgram(const QString &path, const QString &folder) const
{
    QProcessEnvironment environment;
    environment.insert(u"FONTCONFIG_FILE"_s, m_fontConfig.filePath(u"fonts.conf"_s));
    return ProgramInPlace{u"wine"_s, {path}, folder, environment};
}

void WineEndToEnd::installerListsTheProgram()
{
    QStringList installed = filesUnder(m_installFolder);
    QVERIFY(installed.removeOne(u"uninstall.exe"_s));
    QCOMPARE(installed, filesUnder(m_portableFolder));

    const QString shortcut = unixPath(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillmere.lnk"_s);
    QVERIFY2(fileBytes(shortcut).contains(QByteArray("quillmere.exe")),
             qPrintable(u"the Start menu's entry %1 starts the program"_s.arg(shortcut)));

    const std::optional<QString> key = wine(u"wine"_s, {u"reg"_s, u"query"_s, uninstallKey});
    QVERIFY(key);
    const QString folder = u"C:\\Program Files\\Quillmere"_s;
    const QList<std::pair<QString, QString>> values = {
        {u"DisplayName"_s, u"Quillmere"_s},
        {u"DisplayVersion"_s, QStringLiteral(QUILLMERE_VERSION)},
        {u"DisplayIcon"_s, folder + u"\\quillmere.exe,0"_s},
        {u"Publisher"_s, u"the Quillmere authors"_s},
        {u"UninstallString"_s, u"\"%1\\uninstall.exe\""_s.arg(folder)},
        {u"QuietUninstallString"_s, u"\"%1\\uninstall.exe\" /S"_s.arg(folder)},
    };
    const QStringList lines = key->split(u'\n');
    for (const auto &[name, value] : values) {
        QVERIFY2(lines.contains(u"    %1    REG_SZ    %2"_s.arg(name, value)),
                 qPrintable(u"%1 is not %2 in:\n%3"_s.arg(name, value, *key)));
    }
}

void WineEndToEnd::installedCopyLogsInTheDataFolder()
{
    RunningProgram program(windowsProgram(installedProgram, m_installFolder));
    QVERIFY(program.start());
    QVERIFY(program.press(u"F2"_s, 11));
    QTRY_COMPARE_WITH_TIMEOUT(gamesIn(m_dataLog), 1, patience);
    QVERIFY(program.press(u"alt+x"_s));
    QVERIFY(program.waitForCleanExit());

    const QList<int> tickets = loggedGames(fileBytes(m_dataLog))->first().tickets;
    QCOMPARE(tickets.size(), 10);
    for (int ticket : tickets)
        QVERIFY2(ticket >= 1 && ticket <= 100 && tickets.count(ticket) == 1, qPrintable(QString::number(ticket)));
    QVERIFY2(!QFile::exists(program.logPath()), "nothing is logged in Program Files");
}

void WineEndToEnd::portableCopyPlaysAsOnLinux()
{
    const QByteArray dataLog = fileBytes(m_dataLog);
    RunningProgram onWine(windowsProgram(m_portableFolder + u"/quillmere.exe"_s, m_portableFolder));
    const std::optional<OneGame> windows = playOneGame(onWine);
    QVERIFY(windows);
    QCOMPARE(gamesIn(onWine.logPath()), 1);
    QCOMPARE(fileBytes(m_dataLog), dataLog);
    saveScreenshot(windows->drawn, u"wine drawn number.png"_s);
    saveScreenshot(windows->fullScreenShot, u"wine full screen.png"_s);

    // The Linux program on the same screen, until it has drawn the same ticket.
    std::optional<OneGame> linux;
    for (int attempt = 0; attempt < 20 && (!linux || linux->ticket != windows->ticket); ++attempt) {
        RunningProgram onLinux;
        linux = playOneGame(onLinux);
        QVERIFY(linux);
    }
    QCOMPARE(linux->ticket, windows->ticket);
    saveScreenshot(linux->drawn, u"linux drawn number.png"_s);
    saveScreenshot(linux->fullScreenShot, u"linux full screen.png"_s);

    const QImage wineInk = inkMask(windows->drawn, at::bigNumber, numberInk);
    const QImage linuxInk = inkMask(linux->drawn, at::bigNumber, numberInk);
    const double overlap = inkOverlap(wineInk, linuxInk);
    qInfo("the number's ink: %dx%d under Wine, %dx%d on Linux, %.0f %% in common", inkBounds(wineInk).width(),
          inkBounds(wineInk).height(), inkBounds(linuxInk).width(), inkBounds(linuxInk).height(), overlap * 100);
    QVERIFY2(overlap > 0.9, "the drawn number has the Linux program's face and size");
    QVERIFY2(!showsPicture(windows->drawn, inside(at::link)), "the link is drawn over the picture");

    qInfo("full screen: %dx%d at %d,%d under Wine, %dx%d at %d,%d on Linux", windows->fullScreen.width(),
          windows->fullScreen.height(), windows->fullScreen.x(), windows->fullScreen.y(), linux->fullScreen.width(),
          linux->fullScreen.height(), linux->fullScreen.x(), linux->fullScreen.y());
    QCOMPARE(windows->atStart.size(), designSize);
    QCOMPARE(windows->back, windows->atStart);

    // The anchored controls keep their distance from the window's edges, and
    // the number stays in the middle.
    for (const OneGame &game : {*windows, *linux}) {
        const QPoint grown(game.fullScreen.width() - designSize.width(),
                           game.fullScreen.height() - designSize.height());
        QVERIFY(anchoredControlsStandAt(game.fullScreenShot, grown));
        QVERIFY(anchoredControlsStandAt(game.drawn, QPoint(0, 0)));
    }
    const auto numberCentre = [](const OneGame &game) {
        const QRect area = at::bigNumber.translated((game.fullScreen.width() - designSize.width()) / 2, 0);
        return inkBounds(inkMask(game.fullScreenShot, area, numberInk)).center().x() + area.left()
            - game.fullScreen.width() / 2;
    };
    QVERIFY2(qAbs(numberCentre(*windows) - numberCentre(*linux)) <= 2,
             qPrintable(u"the number's middle is %1 pixels off the window's under Wine, %2 on Linux"_s
                            .arg(numberCentre(*windows))
                            .arg(numberCentre(*linux))));
}

void WineEndToEnd::uninstallerKeepsEveryLog()
{
    const QByteArray dataLog = fileBytes(m_dataLog);
    QVERIFY(!dataLog.isEmpty());
    const QByteArray keptBeside = "7, 3, 10:00:00 AM,1/2/2001\r\n";
    {
        QFile log(QDir(m_installFolder).filePath(u"Games.dat"_s));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write(keptBeside);
    }

    // The uninstaller runs on from a copy of itself, which deletes the original last.
    QVERIFY(wine(u"wine"_s, {u"C:\\Program Files\\Quillmere\\uninstall.exe"_s, u"/S"_s}));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QDir(m_installFolder).filePath(u"uninstall.exe"_s)), 3 * patience);
    QCOMPARE(filesUnder(m_installFolder), QStringList{u"Games.dat"_s});
    QCOMPARE(fileBytes(QDir(m_installFolder).filePath(u"Games.dat"_s)), keptBeside);
    QCOMPARE(fileBytes(m_dataLog), dataLog);
    QVERIFY(!QFile::exists(unixPath(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Quillmere.lnk"_s)));
    QVERIFY2(!runTool(u"wine"_s, {u"reg"_s, u"query"_s, uninstallKey}, 5 * patience, true),
             "the apps list no longer has the program");
}

QTEST_MAIN(WineEndToEnd)
#include "tst_wine_e2e.moc"
