// SPDX-License-Identifier: MIT

#include "platform/windows_error.h"

#include <windows.h>

namespace quillmere {

QString windowsErrorText(unsigned long code)
{
    // Not qt_error_string(): it takes the codes that equal an errno value
    // (13, 24, 28) for that errno and names the wrong fault.
    wchar_t *text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = QString::fromWCharArray(text, int(length)).simplified();
    LocalFree(text);
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    return message.isEmpty() ? QStringLiteral("Windows error %1").arg(code) : message;
}

QString lastWindowsErrorText()
{
    return windowsErrorText(GetLastError());
}

} // namespace quillmere
