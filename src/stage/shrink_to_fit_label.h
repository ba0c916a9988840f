// SPDX-License-Identifier: MIT

#pragma once

#include "stage/design_label.h"

#include <QFont>

namespace quillmere {

// The big number. A caption wider than the label at the label's own font size
// would be cut at both edges, so the audience could read a wrong ticket; such a
// caption is drawn instead at the largest size whose ink fits the label's width,
// a few pixels clear of each edge and centred. font() keeps its size: only the
// drawing shrinks, and only when it has to. Captions are single words (a ticket
// or the title), drawn on one line from the top edge.
class ShrinkToFitLabel : public DesignLabel
{
    Q_OBJECT

public:
    explicit ShrinkToFitLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // How the caption is drawn, for the text, font and width it was worked out for.
    struct Fit
    {
        QString text;
        QFont font;
        int width = -1;
        bool refitted = false; // false: drawn as any design label draws it
        QFont drawnFont;       // when refitted: the font it is drawn with,
        qreal penX = 0;        // and where its pen starts, from the left edge
    };

    // Worked out again only when the text, the font or the width changed: a
    // press changes the text once and the repaints that follow reuse it.
    const Fit &currentFit();

    Fit m_fit;
};

} // namespace quillmere
