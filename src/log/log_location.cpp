// SPDX-License-Identifier: MIT

#include "log/log_location.h"

#include "log/game_log.h"
#include "platform/folders.h"

namespace quillmere {

LogLocation gameLogLocation(const std::filesystem::path &programFolder, const std::filesystem::path &dataFolder)
{
    if (isWritableFolder(programFolder))
        return {gameLogPath(programFolder), QString()};
    if (dataFolder.empty() || dataFolder.is_relative())
        return {};
    // A folder that cannot be made shows up as the append's own failure, with
    // the path it tried and the reason making the folder met.
    LogLocation location{gameLogPath(dataFolder), QString()};
    makeFolderDurably(dataFolder, &location.folderError);
    return location;
}

} // namespace quillmere
