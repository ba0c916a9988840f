// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <filesystem>

class QWidget;

namespace quillmere {

class Runtime;
struct LogAppendResult;

// The text of the box that asks the operator what to do with a game the log at
// `log` did not take: what failed, what stays in the file, and the choices; with
// `ending`, that ending now loses the game.
QString failedLogWriteText(const std::filesystem::path &log, const LogAppendResult &result, bool ending);

// The file the operator picks, through the runtime, to append the game to
// instead of `log`; empty when none was picked.
std::filesystem::path chooseOtherLog(Runtime &runtime, QWidget *parent, const std::filesystem::path &log);

} // namespace quillmere
