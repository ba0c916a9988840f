// SPDX-License-Identifier: MIT

#include "platform/console.h"

#include <cstdio>

namespace quillmere {

// Encodes each text for the locale and writes it without adding a line break.
void showCommandLineReply(const QString &output, const QString &errors)
{
    // The temporary byte array outlives the fputs call.
    std::fputs(output.toLocal8Bit().constData(), stdout);
    std::fputs(errors.toLocal8Bit().constData(), stderr);
}

} // namespace quillmere
