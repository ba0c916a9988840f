// SPDX-License-Identifier: MIT

#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/windows_error.h"

#include <QStandardPaths>

#include <array>
#include <string>
#include <vector>

#include <shlobj.h>
#include <windows.h>

namespace quillmere {

namespace {

std::filesystem::path knownFolder(const KNOWNFOLDERID &id)
{
    wchar_t *path = nullptr;
    std::filesystem::path folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
        folder = path;
    CoTaskMemFree(path);
    return folder;
}

// Windows compares names without regard to case.
bool sameName(const std::filesystem::path &a, const std::filesystem::path &b)
{
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool isInside(const std::filesystem::path &folder, const std::filesystem::path &root)
{
    const std::filesystem::path normal = folder.lexically_normal();
    auto name = normal.begin();
    for (const std::filesystem::path &part : root.lexically_normal()) {
        if (part.empty()) // the trailing separator of "C:\Program Files\"
            continue;
        if (name == normal.end() || !sameName(*name, part))
            return false;
        ++name;
    }
    return true;
}

// Where programs are installed for every user, and the system itself.
bool isSystemInstallFolder(const std::filesystem::path &folder)
{
    const std::array roots = {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86, &FOLDERID_Windows};
    for (const KNOWNFOLDERID *id : roots) {
        const std::filesystem::path root = knownFolder(*id);
        if (!root.empty() && isInside(folder, root))
            return true;
    }
    return false;
}

// Whether this user may make a file in folder now: a probe file made and at
// once deleted again. A folder's read-only attribute says nothing (Windows
// ignores it for folders), and the access rules, with their inheritance and
// deny entries, are best judged by the system itself.
bool canCreateFileIn(const std::filesystem::path &folder)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::wstring name = L"quillmere-probe-" + std::to_wstring(GetCurrentProcessId()) + L"-"
            + std::to_wstring(GetTickCount64() + ULONGLONG(attempt)) + L".tmp";
        const HANDLE probe = CreateFileW((folder / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE,
                                         nullptr);
        if (probe != INVALID_HANDLE_VALUE) {
            CloseHandle(probe); // deletes it
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

} // namespace

std::filesystem::path executableFolder()
{
    // Asked of the system each time: it follows a folder renamed while the
    // program runs.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
            return std::filesystem::path(std::wstring(path.data(), length)).parent_path();
        path.resize(path.size() * 2);
    }
}

std::filesystem::path userDataFolder()
{
    return nativePath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

bool isWritableFolder(const std::filesystem::path &folder)
{
    return isAbsoluteFolder(folder) && !isSystemInstallFolder(folder) && canCreateFileIn(folder);
}

bool makeFolderDurably(const std::filesystem::path &folder, QString *error)
{
    // Makes the missing parents too. Another copy of the program may make the
    // same folder meanwhile. Windows has no call that syncs a folder; NTFS
    // journals a new folder's name itself.
    // It takes backslashes only.
    const int result = SHCreateDirectoryExW(nullptr, folder.lexically_normal().c_str(), nullptr);
    if (result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS)
        return true;
    *error = windowsErrorText(DWORD(result));
    return false;
}

bool syncFolderOf(const std::filesystem::path &, QString *)
{
    // Windows has no call that syncs a folder; NTFS journals a new file's name
    // itself.
    return true;
}

} // namespace quillmere
