// SPDX-License-Identifier: MIT

#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace quillmere {

namespace {

// The options QGuiApplication and QApplication read from the command line,
// hidden from --help: they belong to Qt, not to the program.
constexpr std::array qtOptionsWithValue = {
    "platform",        "platformpluginpath", "platformtheme", "plugin",
    "qwindowgeometry", "qwindowicon",        "qwindowtitle",  "session",
    "style",           "stylesheet",         "display",       "geometry",
};
constexpr std::array qtFlags = {"reverse", "widgetcount"};

QCommandLineOption hidden(QCommandLineOption option)
{
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

} // namespace

CommandLine readCommandLine(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Raffle program"));
    // Qt's options are single-dash words (-platform), not bundled letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): it also brings --help-all, an option the program
    // does not have.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    for (const char *name : qtOptionsWithValue)
        parser.addOption(hidden(QCommandLineOption(QLatin1String(name), QString(), QStringLiteral("value"))));
    for (const char *name : qtFlags)
        parser.addOption(hidden(QCommandLineOption(QLatin1String(name))));

    // With no application object yet the parser cannot name the program in
    // its usage line; the name it was started by is used instead.
    const QString programName = arguments.isEmpty() ? QStringLiteral("quillmere")
                                                    : QFileInfo(arguments.constFirst()).fileName();
    const auto helpText = [&] { return parser.helpText().replace(QStringLiteral("<executable_name>"), programName); };

    CommandLine result;
    if (!parser.parse(arguments)) {
        result.exitCode = 2;
        result.errors = programName + QStringLiteral(": ") + parser.errorText() + QStringLiteral("\n\n") + helpText();
    } else if (!parser.positionalArguments().isEmpty()) {
        result.exitCode = 2;
        result.errors = programName + QStringLiteral(": unexpected argument '")
            + parser.positionalArguments().constFirst() + QStringLiteral("'\n\n") + helpText();
    } else if (parser.isSet(help)) {
        result.exitCode = 0;
        result.output = helpText();
    } else if (parser.isSet(version)) {
        result.exitCode = 0;
        result.output = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
            + QLatin1Char('\n');
    }
    result.platform = parser.value(QStringLiteral("platform"));
    result.display = parser.value(QStringLiteral("display"));
    return result;
}

} // namespace quillmere
