// SPDX-License-Identifier: MIT

#include "stage/shrink_to_fit_label.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace quillmere {

namespace {

// Clear space between a refitted caption's ink and each edge of the label; more
// than antialiasing spreads past the glyphs' bounds.
constexpr qreal edgeMargin = 4;

// The caption's ink, italic overhang included, relative to its pen start on the
// baseline.
QRectF inkOf(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).tightBoundingRect(text);
}

} // namespace

ShrinkToFitLabel::ShrinkToFitLabel(QWidget *parent)
    : DesignLabel(parent)
{
}

const ShrinkToFitLabel::Fit &ShrinkToFitLabel::currentFit()
{
    const QString caption = text();
    const int width = contentsRect().width();
    if (m_fit.width == width && m_fit.text == caption && m_fit.font == font())
        return m_fit;

    m_fit = Fit();
    m_fit.text = caption;
    m_fit.font = font();
    m_fit.width = width;

    // A caption that fits is centred on its advance, as every design label
    // centres; it fits when that line is no wider than the label and its ink
    // lies inside.
    const QRectF ink = inkOf(caption, font());
    const qreal advance = QFontMetricsF(font()).horizontalAdvance(caption);
    const qreal centredPen = (width - advance) / 2;
    if (ink.isEmpty() || (advance <= width && centredPen + ink.left() >= 0 && centredPen + ink.right() <= width))
        return m_fit;

    // Otherwise the ink is centred with a margin each side, at the set size if
    // it fits so. Ink grows in proportion to the size, give or take hinting and
    // rounding: scale once, then step down until the ink really fits.
    const qreal room = width - 2 * edgeMargin;
    QFont drawn = font();
    qreal size = font().pointSizeF() * std::min<qreal>(1, room / ink.width());
    QRectF drawnInk;
    for (;;) {
        drawn.setPointSizeF(size);
        drawnInk = inkOf(caption, drawn);
        if (drawnInk.width() <= room || size <= 1)
            break;
        size *= 0.99;
    }
    m_fit.refitted = true;
    m_fit.drawnFont = drawn;
    m_fit.penX = (width - drawnInk.width()) / 2 - drawnInk.left(); // the ink centred
    return m_fit;
}

void ShrinkToFitLabel::paintEvent(QPaintEvent *event)
{
    const Fit &fit = currentFit();
    if (!fit.refitted) {
        DesignLabel::paintEvent(event);
        return;
    }

    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    painter.setFont(fit.drawnFont);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(area.left() + fit.penX, area.top() + QFontMetricsF(fit.drawnFont).ascent()), fit.text);
}

} // namespace quillmere
