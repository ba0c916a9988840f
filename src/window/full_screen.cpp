// SPDX-License-Identifier: MIT

#include "stage/twips.h"
#include "window/quillmere_window.h"
#include "window/runtime.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

// The full-screen switch and the window's geometry: where it stands, its frame,
// and the tagged controls following the edges when its size changes.
namespace quillmere {

using enum design::ControlId;

void Quillmere::moveToScreenCentre()
{
    if (!m_runtime.canPlaceWindows())
        return; // the compositor places the window itself
    const QRect screen = m_runtime.screenGeometry(*this);
    move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
}

QMargins Quillmere::frameMargins() const
{
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

void Quillmere::CmdFullScreen_Click()
{
    m_isFullScreen = !m_isFullScreen;
    control<CmdFullScreen>()->setText(m_isFullScreen ? QStringLiteral("Shrink") : QStringLiteral("Full"));
    if (m_runtime.canPlaceWindows()) {
        if (m_isFullScreen) {
            const QRect screen = m_runtime.screenGeometry(*this);
            setOuterGeometry(screen.topLeft(), innerSizeCovering(screen.size(), frameMargins()));
        } else {
            const QRect saved = savedOuterGeometry();
            setOuterGeometry(saved.topLeft(), saved.size().shrunkBy(m_savedFrame));
        }
        layOutForNewSize();
    } else {
        requestWindowState();
    }
    control<cmdRun>()->setFocus();
}

QRect Quillmere::savedOuterGeometry() const
{
    return QRect(m_savedLeft / twips::perPixel, m_savedTop / twips::perPixel, m_savedWidth / twips::perPixel,
                 m_savedHeight / twips::perPixel);
}

void Quillmere::setOuterGeometry(QPoint outerTopLeft, QSize inner)
{
    // A fixed size at either size: the operator cannot drag the window larger.
    // At a scale factor Qt gives the window manager a resize increment of whole
    // device pixels per logical one, counted from the base size: counted from
    // the size itself, the window manager keeps that size to the device pixel.
    setBaseSize(inner);
    setFixedSize(inner);
    move(outerTopLeft);
    // move() adds the frame as Qt reports it, rounded to whole logical pixels; the
    // platform itself places the frame to the device pixel, as at start-up.
    if (QWindow *handle = windowHandle())
        handle->setFramePosition(outerTopLeft);
}

// At a fractional scale the frame Qt reports is rounded to whole logical pixels,
// and whole logical pixels need not meet the screen's device pixels: the inner
// size is rounded so that the frame reaches the screen's far edges, even if it
// then passes them by a device pixel or two. At scale 1 it is outer less frame.
QSize Quillmere::innerSizeCovering(QSize outer, QMargins frame) const
{
    const qreal ratio = devicePixelRatioF();
    // The fewest device pixels a frame edge reported as this many logical ones can have.
    const auto leastDevicePixels = [ratio](int logical) { return std::max(0.0, std::ceil((logical - 0.5) * ratio)); };
    const auto covering = [&](int outerLength, int frameBefore, int frameAfter) {
        const qreal device =
            std::round(outerLength * ratio) - leastDevicePixels(frameBefore) - leastDevicePixels(frameAfter);
        return int(std::ceil(device / ratio));
    };
    return QSize(covering(outer.width(), frame.left(), frame.right()),
                 covering(outer.height(), frame.top(), frame.bottom()));
}

// Where the compositor places and sizes windows, the window asks for the full-screen
// or the normal state, and lays its controls out again each time the size changes
// until it has the size it asked for.
void Quillmere::requestWindowState()
{
    m_awaitedSize = m_isFullScreen ? m_runtime.screenGeometry(*this).size()
                                   : savedOuterGeometry().size().shrunkBy(m_savedFrame);
    m_sizeAskedAgainst.reset();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (m_isFullScreen)
        showFullScreen();
    else
        showNormal();
    layOutForAwaitedSize(); // two quick switches can end where the window already is
}

void Quillmere::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_awaitedSize)
        return;
    layOutForAwaitedSize();
    // Back in the normal state at a size the platform chose: Qt's xdg-shell code
    // can keep the normal size without the decoration's margins and take them
    // off again. In that state the size is the window's own to choose, so it asks
    // for its own, once for each size it is given: a compositor that insists
    // (tiling) keeps its size, and the window stays laid out for it.
    if (m_awaitedSize && !m_isFullScreen && !(windowState() & Qt::WindowFullScreen) && m_sizeAskedAgainst != size()) {
        m_sizeAskedAgainst = size();
        resize(*m_awaitedSize);
    }
}

void Quillmere::layOutForAwaitedSize()
{
    layOutForNewSize();
    if (size() == *m_awaitedSize) {
        m_awaitedSize.reset();
        setFixedSize(size());
    }
}

void Quillmere::layOutForNewSize()
{
    m_stagePicture.decodeFor(size());
    Stick();
    recordLaidOutSize();
}

void Quillmere::recordLaidOutSize()
{
    m_savedScaleWidth = twips::fromPixels(width());
    m_savedScaleHeight = twips::fromPixels(height());
}

void Quillmere::Stick()
{
    const float innerWidth = twips::fromPixels(width());
    const float innerHeight = twips::fromPixels(height());
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget *widget = m_controls[i];
        const QStringView tag = design::controls[i].tag;
        float left = twips::fromPixels(widget->x());
        float top = twips::fromPixels(widget->y());
        if (tag == design::anchorBottom || tag == design::anchorBoth)
            top = innerHeight - (m_savedScaleHeight - top);
        if (tag == design::anchorRight || tag == design::anchorBoth)
            left = innerWidth - (m_savedScaleWidth - left);
        if (tag == design::centred)
            left = innerWidth / 2 - twips::fromPixels(widget->width()) / 2;
        widget->move(twips::toPixels(left), twips::toPixels(top));
    }
}

} // namespace quillmere
