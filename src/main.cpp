// SPDX-License-Identifier: MIT

#include "app/command_line.h"
#include "app/gui_start.h"
#include "platform/console.h"
#include "window/number_face.h"
#include "window/qt_runtime.h"
#include "window/quillmere_window.h"
#include "window/ways_out.h"

#include <QApplication>

// The start-up, step by step and with what each step leaves for later:
// docs/architecture.md, "From main() to the first frame".
int main(int argc, char *argv[])
{
    // The name and domain also decide where QStandardPaths puts the
    // program's data (~/.local/share/Quillmere); the desktop file name lets
    // docks match the window to its menu entry and icon.
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("quillmere.example"));
    QApplication::setDesktopFileName(QStringLiteral("example.quillmere.Quillmere"));

    const quillmere::CommandLine commandLine = quillmere::readCommandLine(argc, argv);
    if (commandLine.exitCode) {
        quillmere::showCommandLineReply(commandLine.output, commandLine.errors);
        return *commandLine.exitCode;
    }

    const auto app = quillmere::startGui(argc, argv, commandLine);
    quillmere::addCarriedNumberFace(QCoreApplication::applicationDirPath());
    quillmere::QtRuntime runtime;
    quillmere::Quillmere window(runtime);
    quillmere::leadWaysOutToTheWindow(window);
    window.show();
    return app->exec();
}
