// SPDX-License-Identifier: MIT

#include "picture_check.h"
#include "window_rig.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Checks the window as it stands right after start-up against the expected design: size, place,
// fonts, colours, stacking, focus order and accessible texts. Each test function or data row gets
// its own WindowRig from init, which cleanup destroys. The largest check is a table with one row
// per control, whose tag is the control's object name; controls() uses that tag to find both the
// live widget and its entry in design::controls. The later tests send keys to the focused widget,
// so they rely on init having waited until the window is active.
class WindowDesign : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

private slots:
    void init()
    {
        rig = std::make_unique<testing::WindowRig>();
        // Key tests need an active window, for without one no widget has the focus.
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
    }

    void cleanup() { rig.reset(); }

    // The expected corner is 699, 349: half of 1920 - 522 is 699, and half of 1080 - 381 is 349.5,
    // which integer division cuts to 349.
    void window_()
    {
        QCOMPARE(rig->window->windowTitle(), u"Quillmere"_s);
        QCOMPARE(rig->window->size(), QSize(522, 381));
        // Equal minimum and maximum sizes are what fix the window's size.
        QCOMPARE(rig->window->minimumSize(), rig->window->maximumSize()); // the operator cannot resize it
        QVERIFY(!rig->window->windowIcon().isNull());
        QCOMPARE(rig->window->font().pointSizeF(), 8.25);
        // Centred on the fake 1920 x 1080 screen; a frame only comes with showing,
        // so the centring is by the inner size.
        QCOMPARE(rig->window->frameGeometry().topLeft(), QPoint((1920 - 522) / 2, (1080 - 381) / 2));
    }

    // Each row's tag must be the control's exact object name, capitals included, because
    // controls() looks the widget up by it. The 15 used for the rectangles is the number of twips
    // in a pixel at 96 dots per inch: 1440 / 96.
    void controls_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("family"); // the face drawn; empty: the window's font
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QColor>("colour"); // invalid: not checked

        const QString button = u"QPushButton"_s, textBox = u"QLineEdit"_s, label = u"QLabel"_s;
        // A default-constructed QColor is invalid, which makes controls() skip the colour check
        // for the row.
        const QColor unchecked;
        // Expected colours come from the running application's palette, so the rows hold under any
        // platform theme.
        const QColor buttonText = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
        const QColor greyText = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
        // Twips over 15: Left, Top, Width, Height.
        QTest::newRow("CmdFullScreen") << button << u"Full"_s << QRect(0, 0, 57, 15) << QString() << QString() << 8.25
                                       << false << false << unchecked;
        QTest::newRow("cmdRun") << button << u"GO"_s << QRect(441, 357, 38, 20) << u"B"_s << QString() << 8.25 << false
                                << false << unchecked;
        QTest::newRow("txtPrizes") << textBox << u"10"_s << QRect(458, 7, 43, 19) << u"H"_s << QString() << 8.25
                                   << false << false << unchecked;
        QTest::newRow("txtLast") << textBox << u"100"_s << QRect(458, 66, 43, 19) << u"H"_s << QString() << 8.25
                                 << false << false << unchecked;
        QTest::newRow("txtFirst") << textBox << u"1"_s << QRect(458, 36, 43, 19) << u"H"_s << QString() << 8.25 << false
                                  << false << unchecked;
        // The ampersand makes Alt+X the button's shortcut, and text() returns it along with the
        // letters.
        QTest::newRow("cmdExit") << button << u"E&xit"_s << QRect(483, 357, 38, 20) << u"B"_s << QString() << 8.25
                                 << false << false << unchecked;
        // Black is the colour before the pointer has moved over the window; it is set apart from
        // the palette's button text.
        QTest::newRow("lblMavo") << label << u"quillmere.example"_s << QRect(189, 357, 162, 22) << u"V"_s << u"Arial"_s
                                 << 12.0 << true << true << QColor(Qt::black);
        // Its columns run from 420 to 441, so the last one is shared with cmdRun, which starts at
        // 441.
        QTest::newRow("Label1") << label << u"(F2)"_s << QRect(420, 357, 22, 15) << u"B"_s << QString() << 8.25 << false
                                << false << greyText;
        QTest::newRow("lblDrawn") << label << QString() << QRect(20, 301, 491, 51) << u"V"_s << u"Arial"_s << 12.0
                                  << true << false << buttonText;
        QTest::newRow("lblCurrentNumber") << label << u"Quillmere"_s << QRect(49, 0, 422, 243) << u"C"_s
                                          << u"Liberation Sans Narrow"_s // Porky's is not installed here
                                          << 72.0 << true << true << QColor(0x80, 0, 0x80);
        QTest::newRow("Label3") << label << u"Prizes"_s << QRect(392, 5, 61, 19) << u"H"_s << u"Arial"_s << 8.25
                                << false << false << buttonText;
        QTest::newRow("lblLast") << label << u"Last Ticket"_s << QRect(392, 67, 61, 19) << u"H"_s << u"Arial"_s << 8.25
                                 << false << false << buttonText;
        QTest::newRow("lblFirst") << label << u"First Ticket"_s << QRect(392, 38, 61, 19) << u"H"_s << u"Arial"_s
                                  << 8.25 << false << false << buttonText;
    }

    void controls()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QRect, pixels);
        QFETCH(QString, tag);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(QColor, colour);

        // The tag of the current row is the object name of the control under test.
        QWidget *widget = rig->control(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(widget);
        // Subclasses pass too, so a control may be a specialised label and still count as a
        // QLabel.
        QVERIFY(widget->inherits(kind.toUtf8()));
        QVERIFY(widget->isVisible());
        QCOMPARE(widget->geometry(), pixels);
        // Stick and the hide group walk the tags in the design table the control was made from.
        const auto row = std::find_if(design::controls.begin(), design::controls.end(),
                                      [&](const design::Control &spec) { return spec.name == widget->objectName(); });
        // Must come before the row is read: QVERIFY leaves the function on failure, so the end
        // iterator is never dereferenced.
        QVERIFY(row != design::controls.end());
        QCOMPARE(row->tag.toString(), tag);
        // Arial, where it is not installed, is drawn with the face the font
        // database finds for it.
        QCOMPARE(QFontInfo(widget->font()).family(),
                 QFontInfo(family.isEmpty() ? rig->window->font() : QFont(family)).family());
        QCOMPARE(widget->font().pointSizeF(), points);
        QCOMPARE(widget->font().bold(), bold);
        QCOMPARE(widget->font().italic(), italic);
        QVERIFY(!widget->font().underline() && !widget->font().strikeOut());
        // Each cast gives null for another kind of widget, so a row runs only the checks that suit
        // its control.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            QCOMPARE(button->text(), text);
        if (auto *box = qobject_cast<QLineEdit *>(widget)) {
            QCOMPARE(box->text(), text);
            QVERIFY(!box->isReadOnly());
        }
        if (auto *lbl = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(lbl->text(), text);
            QVERIFY(!lbl->autoFillBackground()); // the picture shows through
            QCOMPARE(lbl->focusPolicy(), Qt::NoFocus);
            // Compares two conditions, so it fails both when lblDrawn has no frame and when
            // another label has one.
            QCOMPARE(lbl->frameShape() != QFrame::NoFrame, widget->objectName() == u"lblDrawn");
            if (colour.isValid())
                QCOMPARE(lbl->palette().color(QPalette::WindowText), colour);
        }
    }

    void alignmentAndTooltip()
    {
        // The alignment also carries vertical flags; the mask drops them so that only the
        // horizontal part is compared.
        QCOMPARE(rig->control<QLabel>(u"lblCurrentNumber"_s)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(rig->control<QLabel>(u"Label3"_s)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(rig->control<QLabel>(u"lblLast"_s)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(rig->control<QLabel>(u"lblFirst"_s)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(rig->control(u"lblMavo"_s)->toolTip(), u"Click here for more free Apps"_s);
    }

    void accessibleNames()
    {
        // Text boxes are named by their captions; buttons and labels speak their own text.
        QCOMPARE(rig->control(u"txtFirst"_s)->accessibleName(), u"First Ticket"_s);
        QCOMPARE(rig->control(u"txtLast"_s)->accessibleName(), u"Last Ticket"_s);
        QCOMPARE(rig->control(u"txtPrizes"_s)->accessibleName(), u"Prizes"_s);
        // The captions of these controls can change, as cmdRun's does during a game, and a fixed
        // accessible name would be read out in place of the current text. The description adds to
        // that text without replacing it.
        for (const QString &name : {u"cmdRun"_s, u"lblCurrentNumber"_s, u"lblDrawn"_s, u"cmdExit"_s}) {
            QVERIFY2(rig->control(name)->accessibleName().isEmpty(), qPrintable(name));
            QVERIFY2(!rig->control(name)->accessibleDescription().isEmpty(), qPrintable(name));
        }
    }

    // childAt gives the topmost child at a point, the one a click there would reach. The first
    // three points also lie inside lblCurrentNumber, which covers x 49 to 470 and y 0 to 242: at
    // 52, 5, for example, CmdFullScreen spans x 0 to 56, so the button must be stacked above the
    // label.
    void buttonsAndBoxesLieOverTheBigLabel()
    {
        QCOMPARE(rig->window->childAt(52, 5), rig->control(u"CmdFullScreen"_s));
        QCOMPARE(rig->window->childAt(460, 10), rig->control(u"txtPrizes"_s));
        QCOMPARE(rig->window->childAt(460, 40), rig->control(u"txtFirst"_s));
        QCOMPARE(rig->window->childAt(441, 360), rig->control(u"cmdRun"_s)); // Label1 ends inside cmdRun
    }

    void focusCycle_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }

    // Six key presses visit six controls and return to the first. cmdExit stands at both ends of
    // the list, so the reversed list also begins where the focus starts.
    void focusCycle()
    {
        QFETCH(bool, backwards);
        QStringList order{u"cmdExit"_s, u"txtFirst"_s,      u"txtLast"_s, u"txtPrizes"_s,
                          u"cmdRun"_s,  u"CmdFullScreen"_s, u"cmdExit"_s};
        if (backwards)
            std::reverse(order.begin(), order.end());

        QCOMPARE(QApplication::focusWidget(), rig->control(u"cmdExit"_s));
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (int i = 1; i < order.size(); ++i) {
            // Shift+Tab is sent as Key_Backtab with Shift, the form in which Qt reports it; the
            // key goes to whichever widget the previous step focused.
            QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, order);
    }

    void keysRightAfterStartUp_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("exits");
        QTest::newRow("Space presses Exit") << int(Qt::Key_Space) << true;
        QTest::newRow("Enter presses Exit") << int(Qt::Key_Return) << true;
        QTest::newRow("Esc presses nothing") << int(Qt::Key_Escape) << false;
    }

    // The focus starts on cmdExit, so Space and Enter must press that button and not cmdRun, while
    // Esc must leave the window open.
    void keysRightAfterStartUp()
    {
        QFETCH(int, key);
        QFETCH(bool, exits);
        // Both spies are connected before the key is sent, so a click made while it is being
        // handled is counted.
        QSignalSpy exitClicks(rig->control<QPushButton>(u"cmdExit"_s), &QPushButton::clicked);
        QSignalSpy runClicks(rig->control<QPushButton>(u"cmdRun"_s), &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // The click may arrive after keyClick returns, so only the rows that expect one wait for
        // it.
        if (exits)
            QTRY_COMPARE(exitClicks.size(), 1);
        QCOMPARE(exitClicks.size(), exits ? 1 : 0);
        QCOMPARE(runClicks.size(), 0);
        QCOMPARE(rig->window->isVisible(), !exits);
    }

    void pictureShowsAtNaturalSize() { QVERIFY(testing::comparePictureWithSurface(*rig->window, 7) > 1000); }
};

// Creates the application object and runs the private slots as tests. Because the Q_OBJECT class
// is defined in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(WindowDesign)
#include "tst_window_design.moc"
