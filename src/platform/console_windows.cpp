// SPDX-License-Identifier: MIT

#include "platform/console.h"

#include <QCoreApplication>

#include <windows.h>

namespace quillmere {

namespace {

// Writes all of text to `stream`: to a console as characters, to anything
// else (a file, a pipe, a device) as bytes with the CR LF line ends of a
// Windows text stream. False when the handle leads nowhere or takes nothing.
bool writeAll(HANDLE stream, const QString &text)
{
    if (!stream || stream == INVALID_HANDLE_VALUE || GetFileType(stream) == FILE_TYPE_UNKNOWN)
        return false;
    DWORD consoleMode = 0;
    if (GetConsoleMode(stream, &consoleMode)) {
        for (qsizetype done = 0; done < text.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(stream, text.utf16() + done, DWORD(text.size() - done), &written, nullptr)
                || written == 0)
                return false;
            done += written;
        }
        return true;
    }
    const QByteArray bytes = QString(text).replace(u'\n', QStringLiteral("\r\n")).toLocal8Bit();
    for (qsizetype done = 0; done < bytes.size();) {
        DWORD written = 0;
        if (!WriteFile(stream, bytes.constData() + done, DWORD(bytes.size() - done), &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Shows text on one standard stream: wherever the handle the program was
// given leads (a file or pipe it was redirected to, a console), whether or
// not the starter said so with STARTF_USESTDHANDLES (Wine, for one, hands a
// Unix shell's streams over without it); else in the console window of the
// program that started this one. A GUI program started from a console window
// has no console of its own.
bool showOn(DWORD standardStream, const QString &text)
{
    if (text.isEmpty() || writeAll(GetStdHandle(standardStream), text))
        return true;
    // Attached already, the program has a console of its own to write to.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool shown = writeAll(console, text);
    if (console != INVALID_HANDLE_VALUE)
        CloseHandle(console);
    return shown;
}

void showInBox(const QString &text, UINT icon)
{
    const QString shown = text.trimmed();
    const QString title = QCoreApplication::applicationName();
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t *>(shown.utf16()),
                reinterpret_cast<const wchar_t *>(title.utf16()), MB_OK | MB_TOPMOST | MB_SETFOREGROUND | icon);
}

} // namespace

void showCommandLineReply(const QString &output, const QString &errors)
{
    const bool outputShown = showOn(STD_OUTPUT_HANDLE, output);
    if (!showOn(STD_ERROR_HANDLE, errors))
        showInBox(errors, MB_ICONERROR);
    else if (!outputShown)
        showInBox(output, MB_ICONINFORMATION);
}

} // namespace quillmere
