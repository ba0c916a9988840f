// SPDX-License-Identifier: MIT

#include "window/failed_log_write.h"

#include "log/game_log.h"
#include "platform/paths.h"
#include "window/runtime.h"

namespace quillmere {

QString failedLogWriteText(const std::filesystem::path &log, const LogAppendResult &result, bool ending)
{
    // Both values go in with one arg() call, so a percent sign and digit in the path is not taken
    // for a marker.
    QString text = QStringLiteral("THE GAME COULD NOT BE WRITTEN TO THE LOG\n%1\n(%2)\n\n")
                       .arg(displayPath(log), result.error.toUpper());
    // Part of the line is still in the file, so the text says how much and where. The numbers are
    // filled in first and the free-form reason last, when no marker is left for its characters to
    // be mistaken for.
    if (const std::optional<LineLeftInLog> &left = result.leftInLog)
        text += QStringLiteral("%1 OF THE LINE'S %2 BYTES STAY IN THE FILE FROM BYTE %3: THEY COULD NOT BE "
                               "TAKEN BACK (%4). RETRY FINISHES THAT LINE; OR SAVE THE GAME TO ANOTHER FILE, "
                               "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN")
                    .arg(left->written)
                    .arg(left->bytes.size())
                    .arg(left->offset)
                    .arg(left->whyKept.toUpper());
    else
        text += QStringLiteral("NOTHING IS LOST: RETRY, SAVE IT TO ANOTHER FILE, "
                               "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN");
    if (ending)
        text += QStringLiteral("\n\nEXITING NOW LOSES THE GAME: IT WILL BE IN NO FILE");
    return text;
}

std::filesystem::path chooseOtherLog(Runtime &runtime, QWidget *parent, const std::filesystem::path &log)
{
    const QString chosen = runtime.chooseLogFile(parent, displayPath(log));
    // The empty path is what storeDrawnList() takes as a cancelled dialog: it then tries the same
    // file again.
    return chosen.isEmpty() ? std::filesystem::path() : nativePath(chosen);
}

} // namespace quillmere
