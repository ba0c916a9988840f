// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace quillmere {

// Shows what the command line answered (--help, --version, an unknown
// option): output on stdout and errors on stderr. A Windows program whose
// standard handles lead nowhere, started where no console window is either
// (from Explorer), shows them in a message box instead, as Qt's own parser
// does there.
void showCommandLineReply(const QString &output, const QString &errors);

} // namespace quillmere
