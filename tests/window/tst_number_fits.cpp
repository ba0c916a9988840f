// SPDX-License-Identifier: MIT

#include "stage/shrink_to_fit_label.h"
#include "window_rig.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The big number's ink, in window coordinates: the pixels that change when the
// label's caption is taken away, so the picture beneath does not count.
struct Ink
{
    QRect bounds;
    int pieces = 0; // separate blobs of ink: one per digit or sign, two for an "i"
};

Ink inkOfBigNumber(QWidget &window, QLabel &number)
{
    // A margin around the label shows that nothing is drawn past its edges. Ink
    // is where the two grabs, drawn alike by this process, differ.
    const QRect area = number.geometry().adjusted(-8, -8, 8, 8) & window.rect();
    const QImage shown = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    const QString caption = number.text();
    number.setText(QString());
    const QImage bare = window.grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    number.setText(caption);

    const int w = shown.width(), h = shown.height();
    std::vector<char> ink(std::size_t(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb a = shown.pixel(x, y), b = bare.pixel(x, y);
            const int change =
                std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            ink[std::size_t(y * w + x)] = change >= 64;
        }
    }

    // Blobs of 8-connected ink; a few stray antialiased pixels are no glyph.
    Ink result;
    std::vector<char> seen(ink.size(), 0);
    std::vector<QPoint> stack;
    for (int start = 0; start < w * h; ++start) {
        if (!ink[std::size_t(start)] || seen[std::size_t(start)])
            continue;
        int size = 0;
        QRect blob;
        stack.push_back(QPoint(start % w, start / w));
        seen[std::size_t(start)] = 1;
        while (!stack.empty()) {
            const QPoint p = stack.back();
            stack.pop_back();
            ++size;
            blob |= QRect(p, QSize(1, 1));
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = p.x() + dx, y = p.y() + dy;
                    const std::size_t i = std::size_t(y * w + x);
                    if (x >= 0 && x < w && y >= 0 && y < h && ink[i] && !seen[i]) {
                        seen[i] = 1;
                        stack.push_back(QPoint(x, y));
                    }
                }
            }
        }
        if (size >= 10) {
            ++result.pieces;
            result.bounds |= blob;
        }
    }
    result.bounds.translate(area.topLeft());
    return result;
}

QFont bigNumberFont(double points)
{
    QFont font(u"Porky's"_s);
    font.setPointSizeF(points);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

// How the caption came into the big number.
enum class Shown {
    Drawn,            // a GO press drew it
    PutInDuringAGame, // set as the label's text after a press, at the drawn size
    AtRest,           // the title, no game running
};

} // namespace

Q_DECLARE_METATYPE(Shown)

class NumberFits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Five-digit tickets at 150 points are wider than the label: each must still
    // show whole, its sign and every digit, inside the label's rectangle.
    void everyCaptionShowsWhole_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Shown>("shown");
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<bool>("tooWideAsSet"); // at the set size it would be cut

        QTest::newRow("-32768") << u"-32768"_s << Shown::Drawn << false << 6 << true;
        QTest::newRow("-28888") << u"-28888"_s << Shown::Drawn << false << 6 << true;
        QTest::newRow("-32764") << u"-32764"_s << Shown::Drawn << false << 6 << true;
        QTest::newRow("32767") << u"32767"_s << Shown::Drawn << false << 5 << true;
        QTest::newRow("31111, a hair wider than the label") << u"31111"_s << Shown::Drawn << false << 5 << true;
        QTest::newRow("88888 as text") << u"88888"_s << Shown::PutInDuringAGame << false << 5 << true;
        QTest::newRow("title at rest") << u"Quillmere"_s << Shown::AtRest << false << 10 << false;
        QTest::newRow("title at 150 points") << u"Quillmere"_s << Shown::PutInDuringAGame << false << 10 << true;
        QTest::newRow("-32768, full screen") << u"-32768"_s << Shown::Drawn << true << 6 << true;
        QTest::newRow("88888 as text, full screen") << u"88888"_s << Shown::PutInDuringAGame << true << 5 << true;
        QTest::newRow("title at rest, full screen") << u"Quillmere"_s << Shown::AtRest << true << 10 << false;
    }

    void everyCaptionShowsWhole()
    {
        QFETCH(QString, caption);
        QFETCH(Shown, shown);
        QFETCH(bool, fullScreen);
        QFETCH(int, pieces);
        QFETCH(bool, tooWideAsSet);

        testing::WindowRig rig;
        QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
        auto *number = rig.control<QLabel>(u"lblCurrentNumber"_s);
        if (fullScreen) {
            QTest::mouseClick(rig.control(u"CmdFullScreen"_s), Qt::LeftButton);
            QVERIFY(rig.window->isShowingFullScreen());
        }

        if (shown != Shown::AtRest) {
            // A one-prize game over two tickets: the picker's lowest value gives
            // the first ticket and its highest the last.
            const int ticket = shown == Shown::Drawn ? caption.toInt() : 1;
            const bool isLast = ticket == 32767;
            rig.enter({.first = QString::number(isLast ? ticket - 1 : ticket),
                       .last = QString::number(isLast ? ticket : ticket + 1),
                       .prizes = u"1"_s});
            rig.runtime.generator.script({isLast ? 0.99f : 0.0f});
            QTest::mouseClick(rig.control(u"cmdRun"_s), Qt::LeftButton);
            QCOMPARE(number->text(), QString::number(ticket));
            QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
            rig.window->grab(); // painted once with the ticket, so a stale fit would show
            if (shown == Shown::PutInDuringAGame)
                number->setText(caption);
        }
        QCOMPARE(number->text(), caption);
        QCOMPARE(number->font().pointSizeF(), shown == Shown::AtRest ? 72.0 : 150.0); // the set size stays the font's

        const Ink ink = inkOfBigNumber(*rig.window, *number);
        const QRect label = number->geometry();
        QVERIFY2(ink.bounds.left() > label.left() && ink.bounds.right() < label.right()
                     && ink.bounds.top() > label.top() && ink.bounds.bottom() < label.bottom(),
                 qPrintable(u"ink %1,%2 to %3,%4 in the label %5,%6 to %7,%8"_s.arg(ink.bounds.left())
                                .arg(ink.bounds.top())
                                .arg(ink.bounds.right())
                                .arg(ink.bounds.bottom())
                                .arg(label.left())
                                .arg(label.top())
                                .arg(label.right())
                                .arg(label.bottom())));
        QCOMPARE(ink.pieces, pieces);
        // Centred on the label, and no smaller than it has to be.
        QVERIFY(std::abs(ink.bounds.center().x() - label.center().x()) <= 3);
        if (tooWideAsSet)
            QVERIFY2(ink.bounds.width() >= label.width() - 16, qPrintable(QString::number(ink.bounds.width())));
    }

    // A caption that fits is drawn exactly as any label of the design draws it,
    // also after a caption that had to shrink.
    void captionThatFitsIsDrawnAsSet_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("points");

        QTest::newRow("title at rest") << u"Quillmere"_s << 72.0;
        QTest::newRow("one digit") << u"7"_s << 150.0;
        QTest::newRow("four digits") << u"1000"_s << 150.0;
        QTest::newRow("five digits at the resting size") << u"-32768"_s << 72.0;
    }

    void captionThatFitsIsDrawnAsSet()
    {
        QFETCH(QString, caption);
        QFETCH(double, points);

        QFont::insertSubstitution(u"Porky's"_s, u"Liberation Sans Narrow"_s);
        ShrinkToFitLabel fitting;
        DesignLabel plain;
        for (QLabel *label : {static_cast<QLabel *>(&fitting), static_cast<QLabel *>(&plain)}) {
            label->resize(422, 243);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        }
        fitting.setFont(bigNumberFont(150));
        fitting.setText(u"-32768"_s);
        fitting.grab(); // works out a shrunk fit first

        fitting.setFont(bigNumberFont(points));
        fitting.setText(caption);
        plain.setFont(bigNumberFont(points));
        plain.setText(caption);
        QCOMPARE(fitting.grab().toImage(), plain.grab().toImage());
    }
};

QTEST_MAIN(NumberFits)
#include "tst_number_fits.moc"
