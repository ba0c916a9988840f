// SPDX-License-Identifier: MIT

#pragma once

#include <QString>

namespace quillmere {

// The file of the big number's face, Liberation Sans Narrow Bold Italic. Linux
// systems have it from their font package; the Windows program carries it
// beside itself, since Windows has no such face.
inline constexpr char16_t numberFaceFile[] = u"LiberationSansNarrow-BoldItalic.ttf";

// Makes the face carried in programFolder known to this run when the system
// lacks it. Nothing to do, and nothing read, where the folder carries none.
void addCarriedNumberFace(const QString &programFolder);

} // namespace quillmere
