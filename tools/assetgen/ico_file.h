// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace quillmere::assetgen {

// One image of an icon file. 4 and 8 bits are palette DIBs, 32 bits a BGRA
// DIB or, with asPng, a PNG (the usual form for 256x256). Every DIB carries a
// 1-bit mask that hides the pixels less than half covered.
struct IcoImage
{
    QImage art; // ARGB32, at most 256x256
    int bits = 32;
    bool asPng = false;
};

// The bytes of an .ico file holding the images in the order given, or empty,
// with the reason on stderr, when one cannot be encoded.
QByteArray icoFile(const std::vector<IcoImage> &images);

} // namespace quillmere::assetgen
