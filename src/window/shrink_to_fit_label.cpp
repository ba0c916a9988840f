#include "shrink_to_fit_label.h"

#include <QFontMetricsF>
#include <QPainter>

namespace quillmere {

namespace {

// Clear space between a shrunk caption's ink and each edge of the label; more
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

    // At its own size the caption is centred on its advance, as every design
    // label centres; it fits when its ink then lies inside the label.
    const QRectF ink = inkOf(caption, font());
    const qreal centredPen = (width - QFontMetricsF(font()).horizontalAdvance(caption)) / 2;
    if (ink.isEmpty() || (centredPen + ink.left() >= 0 && centredPen + ink.right() <= width))
        return m_fit;

    // Ink grows in proportion to the size, give or take hinting and rounding:
    // scale once, then step down until the ink really fits.
    const qreal room = width - 2 * edgeMargin;
    QFont drawn = font();
    qreal size = font().pointSizeF() * room / ink.width();
    QRectF drawnInk;
    for (;;) {
        drawn.setPointSizeF(size);
        drawnInk = inkOf(caption, drawn);
        if (drawnInk.width() <= room || size <= 1)
            break;
        size *= 0.99;
    }
    m_fit.shrunk = true;
    m_fit.drawnFont = drawn;
    m_fit.penX = (width - drawnInk.width()) / 2 - drawnInk.left(); // the ink centred
    return m_fit;
}

void ShrinkToFitLabel::paintEvent(QPaintEvent *event)
{
    const Fit &fit = currentFit();
    if (!fit.shrunk) {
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
