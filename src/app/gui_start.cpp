// SPDX-License-Identifier: MIT

#include "app/gui_start.h"

#include "app/command_line.h"
#include "platform/font_configuration.h"

#include <QMessageLogContext>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace quillmere {

namespace {

// Qt reports a display it cannot open with a few warnings and then a fatal
// message, which aborts. While the application starts, messages are held
// here: a fatal one ends the program with the one line instead, and the rest
// are passed on once the application exists.
struct HeldMessage
{
    QtMsgType type;
    const char *file; // the context's strings are static in Qt's own code
    int line;
    const char *function;
    const char *category;
    QString text;
};

struct StartMessages
{
    std::mutex mutex;
    QByteArray failureLine;
    std::vector<HeldMessage> held;
};

StartMessages &startMessages()
{
    static StartMessages messages;
    return messages;
}

void holdStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    StartMessages &messages = startMessages();
    const std::lock_guard lock(messages.mutex);
    if (type == QtFatalMsg) {
        std::fputs(messages.failureLine.constData(), stderr);
        std::fflush(stderr);
        // Not exit(): the application object is half built, and its
        // destructors must not run.
        std::_Exit(1);
    }
    messages.held.push_back({type, context.file, context.line, context.function, context.category, text});
}

} // namespace

QString describeDisplayProblem(const QString &platform, const QString &x11Display, const QString &waylandDisplay)
{
    // "xcb:option=value;wayland" names xcb first; only the first is reported.
    const QString plugin = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0);
    const bool x11 = plugin.isEmpty() || plugin == QLatin1String("xcb");
    if (x11 && !x11Display.isEmpty())
        return QStringLiteral("cannot open the display ") + x11Display;
    if (plugin.startsWith(QLatin1String("wayland")) || (plugin.isEmpty() && !waylandDisplay.isEmpty()))
        return QStringLiteral("cannot open the Wayland display ")
            + (waylandDisplay.isEmpty() ? QStringLiteral("wayland-0") : waylandDisplay);
    if (plugin.isEmpty())
        return QStringLiteral("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    if (x11)
        return QStringLiteral("no display: DISPLAY is not set");
    return QStringLiteral("cannot start the display platform \"") + plugin + QLatin1Char('"');
}

std::unique_ptr<QApplication> startGui(int &argc, char **argv, const CommandLine &commandLine)
{
    QString platform = commandLine.platform.isEmpty() ? qEnvironmentVariable("QT_QPA_PLATFORM") : commandLine.platform;
    if (platform.isEmpty())
        platform = QStringLiteral(QUILLMERE_DEFAULT_PLATFORM); // empty where Qt looks at the session
    const QString x11Display = commandLine.display.isEmpty() ? qEnvironmentVariable("DISPLAY") : commandLine.display;
    StartMessages &messages = startMessages();
    messages.failureLine =
        QStringLiteral("quillmere: %1\n")
            .arg(describeDisplayProblem(platform, x11Display, qEnvironmentVariable("WAYLAND_DISPLAY")))
            .toLocal8Bit();

    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    beginLoadingFontConfiguration(); // while the application connects to the display
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);

    const std::lock_guard lock(messages.mutex);
    for (const HeldMessage &message : messages.held)
        qt_message_output(message.type,
                          QMessageLogContext(message.file, message.line, message.function, message.category),
                          message.text);
    messages.held.clear();
    return app;
}

} // namespace quillmere
