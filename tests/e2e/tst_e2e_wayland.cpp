// SPDX-License-Identifier: MIT

// The window as a client of a Wayland compositor, which places and sizes its
// windows itself: full screen must fill the output through the compositor, with
// the controls anchored to the size it gives, and the return must come back to
// the design size.
#include "window/qt_runtime.h"
#include "window/quillmere_window.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace quillmere;
using namespace Qt::StringLiterals;

namespace {

// The compositor answers in its own time; generous for a shared machine.
constexpr int patience = 20000;

// Where the anchoring puts a control's top-left corner for the window's inner
// size, from its distances in pixels to the right and bottom edges.
QPoint fromBottomRight(const QWidget &window, int right, int bottom)
{
    return QPoint(window.width() - right, window.height() - bottom);
}

} // namespace

class EndToEndWayland : public QObject
{
    Q_OBJECT

    static void pressF3(QWidget &window) { QTest::keyClick(window.focusWidget(), Qt::Key_F3); }

    static void verifyAnchoredInside(const QWidget &window)
    {
        const auto *go = window.findChild<QWidget *>(u"cmdRun"_s);
        const auto *exit = window.findChild<QWidget *>(u"cmdExit"_s);
        const auto *drawn = window.findChild<QWidget *>(u"lblDrawn"_s);
        const auto *number = window.findChild<QWidget *>(u"lblCurrentNumber"_s);
        QCOMPARE(go->pos(), fromBottomRight(window, 81, 24));
        QCOMPARE(exit->pos(), fromBottomRight(window, 39, 24));
        QCOMPARE(drawn->pos(), QPoint(20, window.height() - 80));
        QCOMPARE(number->x(), window.width() / 2 - 211);
        for (const QWidget *control : {go, exit, drawn, number})
            QVERIFY2(window.rect().contains(control->geometry()), qPrintable(control->objectName()));
    }

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), u"wayland"_s); }

    void fullScreenFillsTheOutputAndComesBack()
    {
        QtRuntime runtime;
        Quillmere window(runtime);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(522, 381));
        const QSize output = window.screen()->geometry().size();

        pressF3(window);
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), output, patience);
        QVERIFY(window.windowHandle()->windowStates() & Qt::WindowFullScreen);
        QCOMPARE(window.findChild<QPushButton *>(u"CmdFullScreen"_s)->text(), u"Shrink"_s);
        QCOMPARE(window.focusWidget(), window.findChild<QWidget *>(u"cmdRun"_s));
        verifyAnchoredInside(window);

        pressF3(window);
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(522, 381), patience);
        QVERIFY(!(window.windowHandle()->windowStates() & Qt::WindowFullScreen));
        QCOMPARE(window.minimumSize(), window.maximumSize());
        verifyAnchoredInside(window);
        QCOMPARE(window.findChild<QWidget *>(u"cmdRun"_s)->pos(), QPoint(441, 357)); // its design place
    }
};

QTEST_MAIN(EndToEndWayland)
#include "tst_e2e_wayland.moc"
