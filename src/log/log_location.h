// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <filesystem>

namespace quillmere {

// Where the next game goes, and why its folder is missing when it is.
struct LogLocation
{
    std::filesystem::path path;
    // Why the user's data folder could not be made: the reason to show when
    // the log at path then cannot be opened, rather than the open's "no such file".
    QString folderError;
};

// "Games.dat" beside the program when its folder is writable, otherwise in the
// user's data folder, which is created when missing. Asked anew for every
// close, so a folder that was renamed or made read-only meanwhile is never
// guessed at. The path is empty when neither folder is a usable path.
LogLocation gameLogLocation(const std::filesystem::path &programFolder, const std::filesystem::path &dataFolder);

} // namespace quillmere
