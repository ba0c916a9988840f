// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace quillmere {

// The system's own words for a Win32 error code, as one line without the
// closing full stop, so that an ERROR box reads as it does with a POSIX
// reason ("Access is denied", "Permission denied").
QString windowsErrorText(unsigned long code);

// The same for the calling thread's last error.
QString lastWindowsErrorText();

} // namespace quillmere
