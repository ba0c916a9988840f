// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

#include <filesystem>

namespace quillmere {

// The folder holding the running program, asked of the system at every call
// (Linux: /proc/self/exe, raw bytes; Windows: GetModuleFileNameW); empty when
// the system cannot say.
std::filesystem::path executableFolder();

// This user's own folder for the program's data, where the log goes when the
// program's folder cannot take it; not created here. Empty when there is none.
std::filesystem::path userDataFolder();

// Whether the log may go in folder: absolute, an existing folder, not one of
// the system's install folders (POSIX: /usr, /bin, /sbin, /lib*, /opt, /snap;
// Windows: Program Files, Program Files (x86), the Windows folder), and
// writable by this user now, as the system answers (POSIX: faccessat with
// AT_EACCESS; Windows: create and delete a probe file, since Windows ignores a
// folder's read-only bit).
bool isWritableFolder(const std::filesystem::path &folder);

// Makes folder and its missing parents, each new one synced into its parent
// (POSIX; Windows has no folder sync and returns after SHCreateDirectoryExW).
// false with *error when it cannot.
bool makeFolderDurably(const std::filesystem::path &folder, QString *error);

// Syncs the folder holding path, so a new file's name survives a power cut (a
// no-op on Windows).
bool syncFolderOf(const std::filesystem::path &path, QString *error);

} // namespace quillmere
