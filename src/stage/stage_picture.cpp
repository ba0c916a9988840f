// SPDX-License-Identifier: MIT

#include "stage/stage_picture.h"

#include "stage/picture_corner.h"

#include <QImageReader>
#include <QThread>
#include <QWidget>

#include <cmath>
#include <utility>

namespace quillmere {

namespace {

const QString pictureFile = QStringLiteral(":/background.jpg");

// The device pixels a logical size covers at a scale factor.
QSize devicePixelsCovering(QSize logical, qreal ratio)
{
    return QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)));
}

} // namespace

// The part of the picture `covered` device pixels from its top-left corner, as
// far as the picture reaches: the corner compiled in where that holds it, else
// decoded from the JPEG, whose reader decodes every row it clips from whole.
StagePicture::PicturePart StagePicture::readPicture(QSize covered)
{
    if (cornerHolds(covered)) {
        if (QImage corner = compiledPictureCorner(); !corner.isNull())
            return {std::move(corner), QSize()};
    }
    QImageReader reader(pictureFile);
    const QSize pictureSize = reader.size();
    reader.setClipRect(QRect(QPoint(0, 0), covered.boundedTo(pictureSize)));
    return {reader.read(), pictureSize};
}

StagePicture::StagePicture(QWidget &window)
    : m_window(window)
{
}

StagePicture::~StagePicture()
{
    if (m_pictureAhead)
        m_pictureAhead->wait(); // its result, queued to the window, goes with the window
}

void StagePicture::decodeFor(QSize inner)
{
    const qreal ratio = m_window.devicePixelRatioF();
    const QSize covered = devicePixelsCovering(inner, ratio);
    if (holds(covered, ratio))
        return;
    // A switch soon after the first frame finds the thread still decoding full
    // screen's part: waiting for it is sooner than decoding the part beside it.
    if (m_pictureAhead && m_aheadRatio == ratio && m_aheadCovered.width() >= covered.width()
        && m_aheadCovered.height() >= covered.height()) {
        m_pictureAhead->wait();
        takeAhead();
        if (holds(covered, ratio))
            return;
    }
    take(readPicture(covered), ratio);
}

// As far as the picture reaches, so a part that shows all of it is enough for
// any larger size. Until a part beyond the corner is decoded, its size is not
// known, nor needed: the part held then is the corner.
bool StagePicture::holds(QSize covered, qreal ratio) const
{
    const QSize shown = m_pictureSize.isValid() ? covered.boundedTo(m_pictureSize) : covered;
    return m_picture.devicePixelRatio() == ratio && m_picture.width() >= shown.width()
        && m_picture.height() >= shown.height();
}

// Keeps a part read for `ratio` unless it is no larger than the one held or the
// window has moved to a screen of another scale meanwhile.
void StagePicture::take(PicturePart part, qreal ratio)
{
    if (part.pictureSize.isValid())
        m_pictureSize = part.pictureSize;
    if (part.image.isNull() || ratio != m_window.devicePixelRatioF() || holds(part.image.size(), ratio))
        return;
    m_picture = QPixmap::fromImage(std::move(part.image));
    m_picture.setDevicePixelRatio(ratio);
}

// Decoding full screen's part at the switch took longer than a frame. At a
// fractional scale the inner size may pass the screen by a logical pixel.
void StagePicture::decodeFullScreenAhead(QSize screen)
{
    const qreal ratio = m_window.devicePixelRatioF();
    const QSize covered = devicePixelsCovering(screen + QSize(1, 1), ratio);
    if (holds(covered, ratio))
        return;
    m_aheadCovered = covered;
    m_aheadRatio = ratio;
    m_pictureAhead.reset(QThread::create([this, covered] {
        m_aheadPart = readPicture(covered);
        QMetaObject::invokeMethod(
            &m_window, [this] { takeAhead(); }, Qt::QueuedConnection);
    }));
    m_pictureAhead->start(QThread::LowPriority);
}

// The part decoded ahead, once the thread is done: the main thread reads it
// only after the thread's queued call or after waiting for the thread, and a
// switch that waited for it may have taken it already.
void StagePicture::takeAhead()
{
    take(std::exchange(m_aheadPart, PicturePart()), m_aheadRatio);
}

} // namespace quillmere
