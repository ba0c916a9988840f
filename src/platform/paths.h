// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <filesystem>

namespace quillmere {

// A path as text for the operator to read, in the system's own separators. A
// name whose bytes are no valid text shows replacement characters: for
// reading only, never to be turned back into a path.
QString displayPath(const std::filesystem::path &path);

// A path Qt gave as text (a file dialog's answer, a standard location).
std::filesystem::path nativePath(const QString &path);

// Whether path names an existing folder by an absolute path. An empty path
// would put a file in the root folder, a relative one wherever the program
// happened to be started.
bool isAbsoluteFolder(const std::filesystem::path &path);

} // namespace quillmere
