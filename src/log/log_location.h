// SPDX-License-Identifier: MIT

#pragma once

#include <filesystem>

namespace quillmere {

// Where the next game goes: "Games.dat" beside the program when its folder is
// writable, otherwise in the user's data folder, which is created when missing.
// Asked anew for every close, so a folder that was renamed or made read-only
// meanwhile is never guessed at. Empty when neither folder is a usable path.
std::filesystem::path gameLogLocation(const std::filesystem::path &programFolder,
                                      const std::filesystem::path &dataFolder);

} // namespace quillmere
