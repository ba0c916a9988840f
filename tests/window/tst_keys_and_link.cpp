// SPDX-License-Identifier: MIT

#include "window_rig.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace quillmere;
using namespace Qt::StringLiterals;

// Sends key and mouse events to a window and checks what they do to the draw, the captions, the
// focus, the link's colour and the log file. Before each test function or data row init builds a
// new WindowRig, and cleanup destroys it afterwards, so no window outlives its row. The tests act
// on controls looked up by name, then read the outcome from the window's game, the messages and
// addresses the runtime recorded, and the log on disk.
class KeysAndLink : public QObject
{
    Q_OBJECT

    std::unique_ptr<testing::WindowRig> rig;

    QColor linkColour() const { return rig->control(u"lblMavo"_s)->palette().color(QPalette::WindowText); }

private slots:
    void init()
    {
        // Comes before the rig, so a QLocale the window creates by default is US English whatever
        // the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        rig = std::make_unique<testing::WindowRig>();
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // tests send keys to it.
        QVERIFY(QTest::qWaitForWindowActive(rig->window.get()));
    }

    // Resetting here, not by the assignment in init, destroys the old window before the next one
    // is built.
    void cleanup() { rig.reset(); }

    // Six controls, four modifiers and two keys make 48 rows, with tags such as "Shift+F2 in
    // txtLast".
    void functionKeysWhereverTheFocusIs_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focus");

        const std::pair<const char *, Qt::KeyboardModifiers> modifiers[] = {{"", Qt::NoModifier},
                                                                            {"Shift+", Qt::ShiftModifier},
                                                                            {"Ctrl+", Qt::ControlModifier},
                                                                            {"Alt+", Qt::AltModifier}};
        for (const char *focus : {"cmdExit", "txtFirst", "txtLast", "txtPrizes", "cmdRun", "CmdFullScreen"}) {
            for (const auto &[prefix, modifier] : modifiers) {
                QTest::addRow("%sF2 in %s", prefix, focus)
                    << int(Qt::Key_F2) << int(modifier) << QString::fromUtf8(focus);
                QTest::addRow("%sF3 in %s", prefix, focus)
                    << int(Qt::Key_F3) << int(modifier) << QString::fromUtf8(focus);
            }
        }
    }

    void functionKeysWhereverTheFocusIs()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focus);

        QWidget *target = rig->control(focus);
        target->setFocus();
        // Without the focus on the target, the row would pass or fail for some other control.
        QCOMPARE(QApplication::focusWidget(), target);
        auto *box = qobject_cast<QLineEdit *>(target);
        const QString textBefore = box ? box->text() : QString();

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        if (box)
            QCOMPARE(box->text(), textBefore);
        // F2 makes one draw whatever the modifier: the next draw goes from 1 to 2 and the button's
        // caption from GO to 1.
        if (key == Qt::Key_F2) {
            QCOMPARE(rig->window->game().nextDraw(), qint16(2));
            QCOMPARE(rig->control<QPushButton>(u"cmdRun"_s)->text(), u"1"_s);
            QVERIFY(!rig->window->isShowingFullScreen());
            if (!box) // a text box is hidden by the draw and gives up the focus
                QCOMPARE(QApplication::focusWidget(), target);
        } else {
            // F3 draws nothing, so the next draw is still 1, and the focus ends on cmdRun wherever
            // it was before.
            QCOMPARE(rig->window->game().nextDraw(), qint16(1));
            QVERIFY(rig->window->isShowingFullScreen());
            QCOMPARE(QApplication::focusWidget(), rig->control(u"cmdRun"_s));
        }
        QVERIFY(rig->runtime.messages.empty());
    }

    // With five prizes, presses one to five draw, the sixth closes the game and writes its line,
    // and the last three change nothing.
    void heldF2DrawsThenClosesOnceThenDoesNothing()
    {
        rig->control<QLineEdit>(u"txtPrizes"_s)->setText(u"5"_s);
        // Taken once, so every event of the held key reaches the same widget even if a draw moves
        // the focus.
        QWidget *focused = QApplication::focusWidget();
        for (int i = 0; i < 9; ++i) {
            // Only the first press is a real one; the other eight are marked as auto-repeat, as a
            // held key sends them.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), /*autorep=*/i > 0);
            QApplication::sendEvent(focused, &press);
        }
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(focused, &release);

        QCOMPARE(rig->control<QPushButton>(u"cmdRun"_s)->text(), u"Start"_s);
        QFile log(rig->logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 2); // one line and the empty rest after its line break
        QCOMPARE(lines.front().count(','), 5 + 1);
    }

    // The link starts black, turns dark red under the pointer and keeps that over other controls;
    // only the bare window sets it to the button text colour.
    void linkColourFollowsThePointer()
    {
        const QColor black(Qt::black), hover(0xC0, 0, 0);
        const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
        QWidget *link = rig->control(u"lblMavo"_s);
        QCOMPARE(linkColour(), black);

        QTest::mouseMove(link, QPoint(10, 10));
        QCOMPARE(linkColour(), hover);
        // Other controls, labels included, leave the colour alone.
        QTest::mouseMove(rig->control(u"cmdRun"_s), QPoint(5, 5));
        QCOMPARE(linkColour(), hover);
        QTest::mouseMove(rig->control(u"Label1"_s), QPoint(3, 3));
        QCOMPARE(linkColour(), hover);
        QTest::mouseMove(rig->control(u"lblDrawn"_s), QPoint(10, 10));
        QCOMPARE(linkColour(), hover);
        QTest::mouseMove(rig->control(u"txtFirst"_s), QPoint(5, 5));
        QCOMPARE(linkColour(), hover);

        // The point lies between the big label, which ends at y 242, and lblDrawn, which starts at
        // 301; over a child the colour would not be reset.
        const QPoint bare(300, 270);
        QCOMPARE(rig->window->childAt(bare), nullptr);
        QTest::mouseMove(rig->window.get(), bare);
        QCOMPARE(linkColour(), normal);
        QTest::mouseMove(link, QPoint(20, 8));
        QCOMPARE(linkColour(), hover);
    }

    void linkClickOpensTheMakersPageOnce()
    {
        QWidget *link = rig->control(u"lblMavo"_s);
        QTest::mouseMove(link, QPoint(10, 10));
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(rig->runtime.openedAddresses.size(), 1u);
        QCOMPARE(rig->runtime.openedAddresses.front(), QUrl(u"https://quillmere.example/apps"_s));
        QCOMPARE(linkColour(), QColor(0xC0, 0, 0)); // a click does not change the colour
        // The click must not reach the game either: no draw is made and the button still says GO.
        QCOMPARE(rig->window->game().nextDraw(), qint16(1));
        QCOMPARE(rig->control<QPushButton>(u"cmdRun"_s)->text(), u"GO"_s);
    }

    void exitDuringAGameLogsNothing_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Alt+X") << true;
        QTest::newRow("click") << false;
    }

    void exitDuringAGameLogsNothing()
    {
        QFETCH(bool, byKey);
        // The focus widget is asked for again before each key, since a draw can move the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
        else
            QTest::mouseClick(rig->control(u"cmdExit"_s), Qt::LeftButton);
        // Keeps the event loop running while it waits, so the exit may finish after the key or
        // click returns.
        QTRY_VERIFY(!rig->window->isVisible());
        QVERIFY(!QFile::exists(rig->logPath()));
        QVERIFY(rig->runtime.messages.empty());
    }
};

QTEST_MAIN(KeysAndLink)
#include "tst_keys_and_link.moc"
