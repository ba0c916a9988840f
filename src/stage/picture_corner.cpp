// SPDX-License-Identifier: MIT

#include "stage/picture_corner.h"

#include <QResource>

namespace quillmere {

QImage compiledPictureCorner()
{
    const QResource resource(QStringLiteral(":/background-corner.rgb32"));
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    // The bytes lie in the program's own resource data, not in `resource`, so the image stays
    // valid after this returns.
    return pictureCornerOver(QByteArrayView(resource.data(), resource.size()));
}

} // namespace quillmere
