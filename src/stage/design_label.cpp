// SPDX-License-Identifier: MIT

#include "stage/design_label.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillmere {

namespace {

// How far past a line's end the line-breaking rules and the shaping of a plain
// text may look: with this much text after it, a line breaks as it would with
// the whole text.
constexpr qsizetype lookAhead = 64;

// Laying out this much costs less than working out the first guess.
constexpr qsizetype shortText = 4 * lookAhead;

} // namespace

DesignLabel::DesignLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int DesignLabel::layOutShownLines(QTextLayout &layout) const
{
    const QRect area = contentsRect();
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setFont(font());
    layout.setTextOption(option);

    // A short text is laid out whole. A longer one, as the drawn list of a large
    // game, is cut to a first guess at how much fills the area and one more
    // line: every line holds at most width / (narrowest glyph) characters.
    const QString whole = text();
    qsizetype length = whole.size();
    if (length > shortText) {
        const QFontMetricsF metrics(font());
        qreal narrowest = metrics.horizontalAdvance(u' ');
        for (const QChar c : QStringView(u"0123456789,.-il|"))
            narrowest = std::min(narrowest, metrics.horizontalAdvance(c));
        const qsizetype lines = qsizetype(area.height() / std::max<qreal>(1, metrics.lineSpacing())) + 1;
        const qsizetype perLine = qsizetype(area.width() / std::max<qreal>(1, narrowest)) + 1;
        length = lines * perLine + lookAhead;
    }
    for (;;) {
        length = std::min(length, whole.size());
        layout.setText(whole.left(length));

        int fitting = 0;
        qsizetype afterFirstHidden = -1; // where the first line that does not fit ends
        qreal y = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            if (y + line.height() > area.height()) {
                afterFirstHidden = line.textStart() + line.textLength();
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            ++fitting;
        }
        layout.endLayout();

        // The lines that show, and the one whose height ended them, came out as
        // with the whole text once more text follows them than a line break
        // looks at; a guess that fell short is doubled.
        if (length == whole.size() || (afterFirstHidden >= 0 && afterFirstHidden + lookAhead <= length))
            return fitting;
        length *= 2;
    }
}

QString DesignLabel::paintedText() const
{
    QTextLayout layout;
    layOutShownLines(layout);
    return layout.text();
}

void DesignLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    if (text().isEmpty())
        return; // an empty list at start: its font is not even loaded

    QTextLayout layout;
    const int fitting = layOutShownLines(layout);
    const QPoint origin = contentsRect().topLeft();
    painter.setPen(palette().color(foregroundRole()));
    for (int i = 0; i < fitting; ++i)
        layout.lineAt(i).draw(&painter, origin);
}

} // namespace quillmere
