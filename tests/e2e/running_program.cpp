// SPDX-License-Identifier: MIT

#include "running_program.h"

#include "screenshots.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace quillmere::e2e {

namespace {

const QString mainTitle = u"Quillmere"_s;
const QString boxTitle = u"ERROR"_s;

std::optional<QString> xdotool(const QStringList &arguments, bool quiet = false)
{
    return runTool(u"xdotool"_s, arguments, patience, quiet);
}

// A window's inner rectangle on the screen, its frame not included. xwininfo,
// because under a window manager xdotool counts the frame's offset twice.
std::optional<QRect> windowGeometry(const QString &window)
{
    QProcess xwininfo;
    xwininfo.start(u"xwininfo"_s, {u"-id"_s, window});
    if (!xwininfo.waitForFinished(patience) || xwininfo.exitCode() != 0)
        return std::nullopt;
    const QString out = QString::fromUtf8(xwininfo.readAllStandardOutput());
    static const QRegularExpression value(
        u"^\\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\\s*(-?\\d+)$"_s,
        QRegularExpression::MultilineOption);
    QHash<QString, int> values;
    for (QRegularExpressionMatchIterator it = value.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        values.insert(match.captured(1), match.captured(2).toInt());
    }
    if (values.size() != 4)
        return std::nullopt;
    return QRect(values[u"Absolute upper-left X"_s], values[u"Absolute upper-left Y"_s], values[u"Width"_s],
                 values[u"Height"_s]);
}

// Replaces all the text of the text box with the keyboard focus by text.
bool typeOver(const QString &text)
{
    if (!xdotool({u"key"_s, u"ctrl+a"_s, u"BackSpace"_s}))
        return false;
    return text.isEmpty() || xdotool({u"type"_s, u"--delay"_s, u"5"_s, u"--"_s, text}).has_value();
}

// A web browser for the program to start: it notes the address it was given.
bool installStandInBrowser(const QString &folder)
{
    QFile script(folder + u"/xdg-open"_s);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeout, bool quiet)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeout) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (!quiet) {
            qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(u' ')),
                     process.readAllStandardError().constData());
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QRect inside(QRect box)
{
    return box.marginsRemoved(QMargins(3, 3, 3, 3));
}

RunningProgram::RunningProgram(const QString &locale, const QString &scaleFactor)
    : m_locale(locale)
    , m_scaleFactor(scaleFactor)
{
}

RunningProgram::RunningProgram(const ProgramInPlace &program)
    : m_inPlace(program)
    , m_locale(u"en_US.UTF-8"_s)
{
}

RunningProgram::~RunningProgram()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(patience);
    }
    if (QTest::currentTestFailed() && !output().isEmpty())
        qInfo("The program wrote:\n%s", m_output.constData());
}

QString RunningProgram::logPath() const
{
    return QDir(folder()).filePath(u"Games.dat"_s);
}

QByteArray RunningProgram::log() const
{
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString RunningProgram::openedAddresses() const
{
    QFile file(m_runtimeFolder.filePath(u"opened"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool RunningProgram::start()
{
    if (!m_programFolder.isValid() || !m_workingFolder.isValid() || !m_runtimeFolder.isValid()) {
        qWarning("no temporary folders");
        return false;
    }
    if (stagePicture().isNull()) {
        qWarning("cannot read the stage picture from %s", QUILLMERE_ASSETS_DIR);
        return false;
    }
    if (m_inPlace) {
        m_process.setProgram(m_inPlace->command);
        m_process.setArguments(m_inPlace->arguments);
    } else {
        m_process.setProgram(m_programFolder.filePath(u"quillmere"_s));
        if (!QFile::copy(QStringLiteral(QUILLMERE_PROGRAM), m_process.program())) {
            qWarning("cannot copy the program from %s", QUILLMERE_PROGRAM);
            return false;
        }
    }
    if (!installStandInBrowser(m_runtimeFolder.path())) {
        qWarning("cannot write the stand-in browser");
        return false;
    }

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (name.startsWith(u"LC_"_s) || name.startsWith(u"QT_"_s))
            environment.remove(name);
    }
    environment.remove(u"LANGUAGE"_s);
    environment.insert(u"LANG"_s, m_locale);
    environment.insert(u"LC_ALL"_s, m_locale);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    if (!m_scaleFactor.isEmpty())
        environment.insert(u"QT_SCALE_FACTOR"_s, m_scaleFactor);
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtimeFolder.path());
    // A session bus that is not there, so connecting fails at once. With no
    // address at all libdbus starts one, forking dbus-launch from Qt's D-Bus
    // thread; under the sanitizers that child can hang on the allocator's
    // lock before it runs anything, and the window never shows.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_runtimeFolder.filePath(u"no-session-bus"_s));
    environment.insert(u"PATH"_s, m_runtimeFolder.path() + u':' + environment.value(u"PATH"_s));
    if (m_inPlace)
        environment.insert(m_inPlace->environment);

    m_process.setWorkingDirectory(m_workingFolder.path());
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start();
    if (!m_process.waitForStarted(patience)) {
        qWarning("the program did not start: %s", qPrintable(m_process.errorString()));
        return false;
    }

    const bool shown = QTest::qWaitFor(
        [this] {
            if (m_window.isEmpty())
                m_window = findWindow(mainTitle).value_or(QString());
            // The picture shows once the window has painted itself.
            return !isRunning() || (!m_window.isEmpty() && showsPicture(grab(), at::bareSurface));
        },
        patience);
    if (!shown || !isRunning()) {
        qWarning("the program's window did not show its picture (%s)",
                 m_window.isEmpty() ? "no window" : "window found");
        return false;
    }
    return true;
}

std::optional<QString> RunningProgram::findWindow(const QString &title) const
{
    // xdotool matches names as case-insensitive patterns: compare them exactly.
    const std::optional<QString> found =
        xdotool({u"search"_s, u"--all"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(m_process.processId()),
                 u"--name"_s, u'^' + title + u'$'},
                true);
    if (!found)
        return std::nullopt;
    const QStringList windows = found->split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : windows) {
        if (xdotool({u"getwindowname"_s, window}, true) == title)
            return window;
    }
    return std::nullopt;
}

std::optional<QRect> RunningProgram::geometry() const
{
    return windowGeometry(m_window);
}

QString RunningProgram::windowTitle() const
{
    return xdotool({u"getwindowname"_s, m_window}).value_or(QString());
}

QImage RunningProgram::grab() const
{
    const std::optional<QRect> area = geometry();
    return area ? grabScreen(*area) : QImage();
}

bool RunningProgram::focus(const QString &window) const
{
    // With no window manager under Xvfb, nothing else gives a window the focus.
    return xdotool({m_inPlace ? u"windowactivate"_s : u"windowfocus"_s, u"--sync"_s, window}).has_value();
}

bool RunningProgram::press(const QString &keys, int times)
{
    // Sent without a window: xdotool then uses XTEST, as a real keyboard does,
    // where with a window it would send synthetic events.
    return focus(m_window)
        && xdotool({u"key"_s, u"--repeat"_s, QString::number(times), u"--delay"_s, u"5"_s, keys}).has_value();
}

bool RunningProgram::hold(const QString &key)
{
    return focus(m_window) && xdotool({u"keydown"_s, key}).has_value();
}

bool RunningProgram::release(const QString &key)
{
    return xdotool({u"keyup"_s, key}).has_value();
}

bool RunningProgram::moveTo(QPoint inWindow)
{
    const std::optional<QRect> window = geometry();
    if (!window)
        return false;
    const QPoint onScreen = window->topLeft() + inWindow;
    return xdotool({u"mousemove"_s, QString::number(onScreen.x()), QString::number(onScreen.y())}).has_value();
}

bool RunningProgram::click(QPoint inWindow)
{
    return focus(m_window) && moveTo(inWindow) && xdotool({u"click"_s, u"1"_s}).has_value();
}

bool RunningProgram::enter(QRect box, const QString &text)
{
    return click(box.center()) && typeOver(text);
}

std::optional<QString> RunningProgram::copiedOver(QClipboard::Mode mode, const QString &previous)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Texts are only ever copied from a selection, which is never empty; an
    // empty clipboard is the last owner having gone, such as an earlier program.
    const auto changed = [&] {
        const QString text = clipboard->text(mode);
        return !text.isEmpty() && text != previous;
    };
    if (!QTest::qWaitFor(changed, patience)) {
        qWarning("nothing was copied");
        return std::nullopt;
    }
    return clipboard->text(mode);
}

std::optional<QString> RunningProgram::entryText(QRect box)
{
    // Owning the clipboard first shows the program's copy replacing it, even
    // when it copies the same text as last time.
    const QString mark = u"not copied yet %1"_s.arg(++m_copies);
    QGuiApplication::clipboard()->setText(mark);
    if (!click(box.center()) || !xdotool({u"key"_s, u"ctrl+a"_s, u"ctrl+c"_s}))
        return std::nullopt;
    return copiedOver(QClipboard::Clipboard, mark);
}

bool RunningProgram::hasMessageBox() const
{
    return findWindow(boxTitle).has_value();
}

std::optional<QRect> RunningProgram::messageBoxGeometry() const
{
    const std::optional<QString> box = findWindow(boxTitle);
    return box ? windowGeometry(*box) : std::nullopt;
}

std::optional<QString> RunningProgram::messageBoxText()
{
    // A message box copies nothing with Ctrl+C here, but its text can be
    // selected with the mouse, which X puts in the primary selection.
    const std::optional<QRect> area = messageBoxGeometry();
    if (!area)
        return std::nullopt;
    const std::optional<QLine> span = messageSpan(grabScreen(*area));
    if (!span) {
        qWarning("no text found in the message box");
        return std::nullopt;
    }
    const QPoint from = area->topLeft() + span->p1();
    const QPoint to = area->topLeft() + span->p2();
    // The program's own selection is newer than anything this process could
    // put there, so the box's text is told apart from what was selected before.
    const QString before = QGuiApplication::clipboard()->text(QClipboard::Selection);
    const bool dragged = xdotool({u"mousemove"_s, QString::number(from.x()), QString::number(from.y())})
        && xdotool({u"mousedown"_s, u"1"_s})
        && xdotool({u"mousemove"_s, QString::number(to.x()), QString::number(to.y())})
        && xdotool({u"mouseup"_s, u"1"_s});
    if (!dragged)
        return std::nullopt;
    return copiedOver(QClipboard::Selection, before);
}

QImage RunningProgram::grabMessageBox() const
{
    const std::optional<QRect> area = messageBoxGeometry();
    return area ? grabScreen(*area) : QImage();
}

bool RunningProgram::dismissMessageBox(const QString &key)
{
    const std::optional<QString> box = findWindow(boxTitle);
    if (!box || !focus(*box) || !xdotool({u"key"_s, key}))
        return false;
    if (!QTest::qWaitFor([this] { return !hasMessageBox(); }, patience)) {
        qWarning("the message box stayed up");
        return false;
    }
    return true;
}

bool RunningProgram::answerFileDialog(const QString &title, const QString &path)
{
    std::optional<QString> dialog;
    if (!QTest::qWaitFor([&] { return (dialog = findWindow(title)).has_value(); }, patience)) {
        qWarning("no file dialog titled %s", qPrintable(title));
        return false;
    }
    // The file name has the focus when the dialog opens.
    if (!focus(*dialog) || !typeOver(path) || !xdotool({u"key"_s, u"Return"_s}))
        return false;
    if (!QTest::qWaitFor([&] { return !findWindow(title); }, patience)) {
        qWarning("the file dialog stayed up");
        return false;
    }
    return true;
}

bool RunningProgram::waitForCleanExit()
{
    if (!m_process.waitForFinished(patience)) {
        qWarning("the program is still running");
        return false;
    }
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
}

std::optional<int> RunningProgram::waitForExitCode()
{
    if (!m_process.waitForFinished(patience)) {
        qWarning("the program is still running");
        return std::nullopt;
    }
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

bool RunningProgram::sendSignal(int signal)
{
    if (!isRunning() || ::kill(pid_t(m_process.processId()), signal) != 0) {
        qWarning("cannot send signal %d to the program", signal);
        return false;
    }
    return true;
}

bool RunningProgram::destroyWindow()
{
    return xdotool({u"windowclose"_s, m_window}).has_value();
}

QByteArray RunningProgram::output()
{
    m_output += m_process.readAll();
    return m_output;
}

} // namespace quillmere::e2e
