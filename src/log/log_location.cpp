// SPDX-License-Identifier: MIT

#include "log/log_location.h"

#include "log/game_log.h"
#include "platform/folders.h"

namespace quillmere {

std::filesystem::path gameLogLocation(const std::filesystem::path &programFolder,
                                      const std::filesystem::path &dataFolder)
{
    if (isWritableFolder(programFolder))
        return gameLogPath(programFolder);
    if (dataFolder.empty() || dataFolder.is_relative())
        return {};
    // A folder that cannot be made shows up as the append's own failure, with
    // the path it tried and the reason making the folder meets.
    QString ignored;
    makeFolderDurably(dataFolder, &ignored);
    return gameLogPath(dataFolder);
}

} // namespace quillmere
