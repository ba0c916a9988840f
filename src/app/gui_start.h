// SPDX-License-Identifier: MIT

#pragma once

#include <QApplication>
#include <QString>

#include <memory>

namespace quillmere {

struct CommandLine;

// The QApplication for this command line. When Qt cannot open a display it
// ends the program with status 1 and one line on stderr naming the display,
// instead of Qt's abort and its advice to reinstall. argc must outlive the
// application. The system's font configuration is loading on a thread when it
// returns (awaitFontConfiguration).
std::unique_ptr<QApplication> startGui(int &argc, char **argv, const CommandLine &commandLine);

// That line's text: which display could not be used, from the platform Qt was
// asked for (-platform or QT_QPA_PLATFORM; empty for Qt's default), the X11
// display (-display or DISPLAY) and WAYLAND_DISPLAY.
QString describeDisplayProblem(const QString &platform, const QString &x11Display, const QString &waylandDisplay);

} // namespace quillmere
