// SPDX-License-Identifier: MIT

#include "window/number_face.h"

#include "platform/font_configuration.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace quillmere {

// Looks for the file before asking about fonts, so a folder without it costs no wait for the font
// configuration.
void addCarriedNumberFace(const QString &programFolder)
{
    const QString face = QDir(programFolder).filePath(QString::fromUtf16(numberFaceFile));
    if (!QFileInfo(face).isFile())
        return;
    awaitFontConfiguration();
    // The family installed without this style still gets the carried file.
    if (QFontDatabase::styles(QStringLiteral("Liberation Sans Narrow")).contains(QStringLiteral("Bold Italic")))
        return;
    QFontDatabase::addApplicationFont(face);
}

} // namespace quillmere
