// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

class QTextLayout;

namespace quillmere {

// A label as the window's design draws them: transparent, text from the top
// edge, wrapped at word boundaries, and only whole lines shown. It lays out no
// more of its text than decides the lines that show, so a label holding a very
// long list (every ticket of a large game) paints as fast as one holding a few
// numbers, while text() still gives the whole list.
class DesignLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DesignLabel(QWidget *parent = nullptr);

    // The start of the text that is laid out when painting.
    QString paintedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lays out the lines that show, from the top, and the line after them; the
    // count of lines that show.
    int layOutShownLines(QTextLayout &layout) const;
};

} // namespace quillmere
