/*
 * Draws a label's plain text word-wrapped from the top edge, in whole lines only: one that would
 * cross the bottom is left out. paintEvent() lays out just the prefix that paintedText() returns,
 * so the layout work is bounded by the label's size, not by the text's length.
 */
#include "design_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillmere {

DesignLabel::DesignLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QString DesignLabel::paintedText() const
{
    // Every line holds at most width / (narrowest glyph) characters; twice what
    // the visible lines could hold keeps the last visible line's wrapping as it
    // would be with the whole text.
    const QFontMetricsF metrics(font());
    qreal narrowest = metrics.horizontalAdvance(u' ');
    for (const QChar c : QStringView(u"0123456789,.-il|"))
        narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
    const QRect area = contentsRect();
    const qsizetype lines = qsizetype(area.height() / std::max<qreal>(1, metrics.lineSpacing())) + 1;
    const qsizetype perLine = qsizetype(area.width() / std::max<qreal>(1, narrowest)) + 1;
    // An area 200 wide and 100 high, with 20 per line and a narrowest glyph of 4, gives 6 lines of
    // 51 characters, so at most 676 are kept.
    return text().left(2 * lines * perLine + 64);
}

void DesignLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);

    const QRect area = contentsRect();
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(paintedText(), font());
    layout.setTextOption(option);

    int fitting = 0;
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        // The line that doesn't fit is already in the layout but not counted in `fitting`, so the
        // drawing loop stops before it.
        if (y + line.height() > area.height())
            break;
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++fitting;
    }
    layout.endLayout();

    painter.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < fitting; ++i)
        layout.lineAt(i).draw(&painter, area.topLeft());
}

} // namespace quillmere
