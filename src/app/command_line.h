// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <optional>

namespace quillmere {

// The outcome of reading the program's arguments, decided before any GUI
// exists so that --help and --version work without a display.
struct CommandLine
{
    // Set when the program stops here: 0 after --help or --version, 2 after
    // an option or argument it does not know.
    std::optional<int> exitCode;
    QString output; // for stdout
    QString errors; // for stderr
    // Qt's own -platform and -display, when given; they say which display a
    // failed start was about.
    QString platform;
    QString display;
};

// The program has no options
// of its own besides --help and --version. Qt's own start-up options
// (-platform, -style, …) are accepted and left for QApplication to consume.
CommandLine readCommandLine(int argc, const char *const *argv);

} // namespace quillmere
