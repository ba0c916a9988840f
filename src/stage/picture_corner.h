// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>

#include <cstdint>

namespace quillmere {

// The stage picture's top-left corner, as many pixels as the design's inner
// area covers at scale factor 1, is also kept unpacked: the picture's own
// pixels as its JPEG decodes, in the bytes of a Format_RGB32 image (rows top to
// bottom, each pixel a little-endian 0xffRRGGBB word). The window draws its
// first frame straight from these bytes, with neither the JPEG decoder nor a
// copy of the pixels.
inline constexpr QSize pictureCornerSize(522, 381);
inline constexpr qsizetype pictureCornerBytesPerLine = qsizetype(pictureCornerSize.width()) * 4;
inline constexpr qsizetype pictureCornerByteCount = pictureCornerBytesPerLine * pictureCornerSize.height();

// Whether the corner holds the part of the picture `covered` device pixels from
// the top-left.
constexpr bool cornerHolds(QSize covered)
{
    return covered.width() <= pictureCornerSize.width() && covered.height() <= pictureCornerSize.height();
}

// The corner as an image over `bytes`, which must outlive it; a null image when
// they are not the corner's bytes or not aligned to its words.
inline QImage pictureCornerOver(QByteArrayView bytes)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the corner's words are stored little-endian");
    if (bytes.size() != pictureCornerByteCount || reinterpret_cast<std::uintptr_t>(bytes.data()) % 4 != 0)
        return {};
    return QImage(reinterpret_cast<const uchar *>(bytes.data()), pictureCornerSize.width(), pictureCornerSize.height(),
                  pictureCornerBytesPerLine, QImage::Format_RGB32);
}

// The corner compiled into the program, or a null image should its resource be
// stored compressed or misaligned.
QImage compiledPictureCorner();

} // namespace quillmere
