// SPDX-License-Identifier: MIT

#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <memory>

class QThread;
class QWidget;

namespace quillmere {

// The picture behind the window's controls. It is drawn at its natural size
// from the top-left corner, one image pixel to a device pixel, so only the part
// the window's inner area covers is ever seen: start-up decodes that part
// alone, and a larger window decodes its larger part once.
class StagePicture
{
    Q_DISABLE_COPY_MOVE(StagePicture)

public:
    // The picture for `window`, at the window's scale factor as it changes.
    explicit StagePicture(QWidget &window);
    ~StagePicture();

    // The part decoded so far, at the scale factor it was decoded for.
    const QPixmap &pixmap() const { return m_picture; }
    // Makes sure the part `inner` logical pixels cover at the window's scale is decoded.
    void decodeFor(QSize inner);
    // Decodes on a thread the part full screen on `screen` shows, for a switch
    // to find decoded; the part comes to the window through its event loop.
    void decodeFullScreenAhead(QSize screen);

private:
    // A part of the stage picture from its top-left corner, and the whole
    // picture's size where the part was decoded from it.
    struct PicturePart
    {
        QImage image;
        QSize pictureSize;
    };

    static PicturePart readPicture(QSize covered);
    // Whether the picture decoded so far holds `covered` device pixels at `ratio`.
    bool holds(QSize covered, qreal ratio) const;
    void take(PicturePart part, qreal ratio);
    void takeAhead();

    QWidget &m_window;   // where the part decoded ahead is handed over
    QSize m_pictureSize; // the whole picture's size, once a part beyond the corner is read
    QPixmap m_picture;   // the part of the picture decoded so far, from its top-left corner
    // Full screen's part of the picture, decoded on a thread: the part,
    // `m_aheadCovered` device pixels at `m_aheadRatio`, is `m_aheadPart` once
    // the thread is done, until it is taken.
    std::unique_ptr<QThread> m_pictureAhead;
    QSize m_aheadCovered;
    qreal m_aheadRatio = 0;
    PicturePart m_aheadPart;
};

} // namespace quillmere
