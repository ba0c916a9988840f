// SPDX-License-Identifier: MIT

#pragma once

#include <QSize>

namespace quillmere {

// The stage picture's top-left corner is kept as a JPEG of its own, cut from the
// picture at whole blocks without decoding it, so that start-up decodes rows as
// wide as the corner rather than as the picture. The corner decodes to the
// picture's own pixels but for its last column and row, whose colour the decoder
// smooths against samples the cut left out: the corner stands for the picture
// only inside this margin from its right and bottom edges.
inline constexpr int pictureCornerMargin = 2;

// Whether the corner, `cornerSize` pixels, holds the part of the picture
// `covered` device pixels from the top-left.
constexpr bool cornerHolds(QSize cornerSize, QSize covered)
{
    return covered.width() <= cornerSize.width() - pictureCornerMargin
        && covered.height() <= cornerSize.height() - pictureCornerMargin;
}

} // namespace quillmere
