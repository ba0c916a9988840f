// SPDX-License-Identifier: MIT

#include "platform/console.h"

#include <QCoreApplication>

#include <cstdio>

#include <windows.h>

namespace quillmere {

namespace {

// A GUI program gets a console only when it asks for one; its streams reach
// somewhere when whoever started it handed it some (a pipe, a file).
bool hasStandardStreams()
{
    if (GetConsoleWindow())
        return true;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
}

} // namespace

void showCommandLineReply(const QString &output, const QString &errors)
{
    if (hasStandardStreams()) {
        std::fputs(output.toLocal8Bit().constData(), stdout);
        std::fputs(errors.toLocal8Bit().constData(), stderr);
        return;
    }
    const bool failed = !errors.isEmpty();
    const QString text = (failed ? errors : output).trimmed();
    const QString title = QCoreApplication::applicationName();
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(text.utf16()),
                reinterpret_cast<const wchar_t *>(title.utf16()),
                MB_OK | MB_TOPMOST | MB_SETFOREGROUND | (failed ? MB_ICONERROR : MB_ICONINFORMATION));
}

} // namespace quillmere
