// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>

namespace quillmere::assetgen {

// The program's icon at size x size pixels, ARGB32: a purple raffle ticket
// with a gold star. Small sizes leave out detail that would only blur.
QImage makeIconArt(int size);

} // namespace quillmere::assetgen
