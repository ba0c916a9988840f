// SPDX-License-Identifier: MIT

#include "stage/design_label.h"

#include <QPainter>
#include <QTest>
#include <QTextLayout>

#include <cmath>
#include <random>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The label's text laid out whole and its first `lines` lines drawn one under
// the other: what the label must show, however little of a long text it lays
// out itself. Each fixture counts by hand how many whole lines fit, so the
// label's rule for where the shown lines end is checked, not repeated.
QImage paintedWhole(const DesignLabel &label, int lines)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect area = label.contentsRect();
    QTextLayout layout(label.text(), label.font());
    QTextOption option(label.alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal y = 0;
    layout.beginLayout();
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.setPen(label.palette().color(QPalette::WindowText));
    for (int i = 0; i < layout.lineCount(); ++i)
        layout.lineAt(i).draw(&painter, area.topLeft());
    return image;
}

// Compared exactly with paintedWhole: the same process paints both with the
// same font and rasteriser.
QImage painted(DesignLabel &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QString drawnList(int count, int seed)
{
    std::mt19937 engine{unsigned(seed)};
    QString list;
    for (int i = 0; i < count; ++i)
        list += QString::number(std::uniform_int_distribution<int>(-32768, 32767)(engine)) + u", "_s;
    return list;
}

// The height of a label that holds `lines` whole lines of `font` and `part`
// (less than one) of the next, as QTextLayout stacks them: the font's own
// line height decides it, whichever face the machine gives for the family.
int heightFor(const QFont &font, int lines, qreal part)
{
    QTextLayout layout(u"8"_s, font);
    layout.beginLayout();
    const qreal line = layout.createLine().height();
    layout.endLayout();
    return int(std::ceil((lines + part) * line));
}

} // namespace

class DesignLabelTest : public QObject
{
    Q_OBJECT

private slots:
    void longTextPaintsAsIfLaidOutWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("lines"); // that show whole

        QFont list(u"Arial"_s);
        list.setPointSizeF(12);
        list.setBold(true);
        QFont big(u"Porky's"_s);
        big.setPointSizeF(72);
        big.setBold(true);
        big.setItalic(true);

        const int twoAndABit = heightFor(list, 2, 0.8);
        QTest::newRow("list label, a whole large game")
            << QSize(491, twoAndABit) << list << drawnList(32766, 1) << int(Qt::AlignLeft) << 2;
        QTest::newRow("list label, one line and a bit")
            << QSize(491, twoAndABit) << list << drawnList(60, 2) << int(Qt::AlignLeft) << 2;
        // Short enough to be laid out whole, and longer than the label shows.
        QTest::newRow("a short list, some lines hidden")
            << QSize(491, twoAndABit) << list << drawnList(30, 4) << int(Qt::AlignLeft) << 2;
        QTest::newRow("exactly three lines high")
            << QSize(491, heightFor(list, 3, 0)) << list << drawnList(60, 2) << int(Qt::AlignLeft) << 3;
        QTest::newRow("narrow and tall") << QSize(90, heightFor(list, 11, 0.1)) << list << drawnList(3000, 3)
                                         << int(Qt::AlignRight) << 11;
        QTest::newRow("one long word") << QSize(200, twoAndABit) << list << QString(5000, u'8') << int(Qt::AlignLeft)
                                       << 1;
        QTest::newRow("long words between blanks")
            << QSize(300, heightFor(list, 4, 0.4)) << list << (QString(150, u'7') + u" "_s).repeated(40)
            << int(Qt::AlignHCenter) << 4;
        QTest::newRow("big number, centred") << QSize(422, 243) << big << u"Quillmere"_s << int(Qt::AlignHCenter) << 1;
    }

    void longTextPaintsAsIfLaidOutWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QFont, font);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(int, lines);

        DesignLabel label;
        label.resize(size);
        label.setFont(font);
        label.setAlignment(Qt::Alignment(alignment) | Qt::AlignTop);
        label.setText(text);

        QCOMPARE(painted(label), paintedWhole(label, lines));
        QCOMPARE(label.text(), text); // the whole text stays the label's own
        QVERIFY(text.startsWith(label.paintedText()));
    }

    void aVeryLongListLaysOutOnlyItsStart()
    {
        DesignLabel label;
        label.resize(491, 51);
        label.setText(drawnList(32766, 4));
        QVERIFY(label.paintedText().size() < 2000);
        QVERIFY(label.text().startsWith(label.paintedText()));
    }
};

QTEST_MAIN(DesignLabelTest)
#include "tst_design_label.moc"
