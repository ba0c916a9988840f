// SPDX-License-Identifier: MIT

#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <string>
#include <type_traits>

namespace quillmere {

namespace {

// A path's own characters are bytes in the file system's encoding on POSIX and
// UTF-16 on Windows. (Templates, so that only the branch for this system's
// kind is compiled.)
template<typename Char>
QString textOf(const std::basic_string<Char> &native)
{
    if constexpr (std::is_same_v<Char, char>)
        return QFile::decodeName(QByteArray::fromStdString(native));
    else
        return QString::fromStdWString(native);
}

template<typename Char>
std::basic_string<Char> nativeOf(const QString &text)
{
    if constexpr (std::is_same_v<Char, char>)
        return QFile::encodeName(text).toStdString();
    else
        return text.toStdWString();
}

} // namespace

QString displayPath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(textOf(path.native()));
}

std::filesystem::path nativePath(const QString &path)
{
    return nativeOf<std::filesystem::path::value_type>(path);
}

bool isAbsoluteFolder(const std::filesystem::path &path)
{
    std::error_code error;
    return !path.empty() && path.is_absolute() && std::filesystem::is_directory(path, error);
}

} // namespace quillmere
