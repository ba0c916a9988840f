// SPDX-License-Identifier: MIT

#include "window/qt_runtime.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace quillmere;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(FailedLogWriteChoice)

namespace {

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

} // namespace

Q_DECLARE_METATYPE(QList<Key>)

// The program's own box for a log that failed while the program ends: the
// choice that loses the game must take a deliberate act, never a key that an
// impatient or held press sends.
class FailedWriteBox : public QObject
{
    Q_OBJECT

    // Answers the box the runtime shows with `act` once it is up, and returns
    // the operator's choice as the runtime reports it.
    static FailedLogWriteChoice answerBox(const std::function<void(QMessageBox &)> &act)
    {
        QtRuntime runtime;
        QWidget window;
        window.show();
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QVERIFY(QTest::qWaitForWindowActive(box));
            answered = true;
            act(*box);
            // A failed check leaves the box up: it must not wait for ever.
            if (box->isVisible() && !isAnswering(*box))
                QTimer::singleShot(0, box, &QDialog::reject);
        });
        const FailedLogWriteChoice choice =
            runtime.askAfterFailedLogWrite(&window, u"THE GAME COULD NOT BE WRITTEN TO THE LOG"_s, u"ERROR"_s, true);
        if (!answered)
            qFatal("the box was never up");
        return choice;
    }

    // A button pressed by its access key or by a shortcut clicks a moment
    // later, and shows down meanwhile.
    static bool isAnswering(const QMessageBox &box)
    {
        const QList<QAbstractButton *> buttons = box.buttons();
        return std::any_of(buttons.begin(), buttons.end(), [](const QAbstractButton *b) { return b->isDown(); });
    }

    // As the keyboard sends it to the widget with the focus, shortcuts and
    // access keys included.
    static void send(QMessageBox &box, const Key &key)
    {
        const QString text = key.key == Qt::Key_X ? u"x"_s : key.key == Qt::Key_Space ? u" "_s : QString();
        for (const bool press : {true, false}) {
            if (!box.isVisible())
                return;
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &box;
            QTest::simulateEvent(target, press, key.key, key.modifiers, text, key.autoRepeat);
        }
    }

private slots:
    void keysAtTheBox_data()
    {
        QTest::addColumn<QList<Key>>("keys");
        // Whether the box is still up after them: a key that answers nothing
        // is followed by Escape, which must then cancel.
        QTest::addColumn<bool>("stillUp");
        QTest::addColumn<FailedLogWriteChoice>("choice");

        using C = FailedLogWriteChoice;
        const Key altX{Qt::Key_X, Qt::AltModifier};
        const Key heldAltX{Qt::Key_X, Qt::AltModifier, true};
        QTest::newRow("Alt+X again, the key that asked") << QList{altX} << true << C::Cancel;
        QTest::newRow("Alt+X held down") << QList{heldAltX, heldAltX, heldAltX, heldAltX} << true << C::Cancel;
        QTest::newRow("X alone") << QList{Key{Qt::Key_X}} << true << C::Cancel;
        QTest::newRow("Return") << QList{Key{Qt::Key_Return}} << false << C::Retry;
        QTest::newRow("Enter") << QList{Key{Qt::Key_Enter, Qt::KeypadModifier}} << false << C::Retry;
        QTest::newRow("Space") << QList{Key{Qt::Key_Space}} << false << C::Retry;
        QTest::newRow("Escape") << QList{Key{Qt::Key_Escape}} << false << C::Cancel;
    }

    void keysAtTheBox()
    {
        QFETCH(QList<Key>, keys);
        QFETCH(bool, stillUp);
        QFETCH(FailedLogWriteChoice, choice);

        bool wasStillUp = false;
        const FailedLogWriteChoice answer = answerBox([&](QMessageBox &box) {
            for (const Key &key : keys)
                send(box, key);
            wasStillUp = box.isVisible() && !isAnswering(box);
            if (wasStillUp)
                send(box, Key{Qt::Key_Escape});
            else
                QTRY_VERIFY(!box.isVisible());
        });
        QCOMPARE(wasStillUp, stillUp);
        QCOMPARE(answer, choice);
    }

    // Losing the game stays possible, by a click on that choice itself.
    void clickingTheChoiceEndsAnyway()
    {
        const FailedLogWriteChoice answer = answerBox([](QMessageBox &box) {
            QPushButton *endAnyway = nullptr;
            for (QAbstractButton *button : box.buttons()) {
                if (box.buttonRole(button) == QMessageBox::DestructiveRole)
                    endAnyway = qobject_cast<QPushButton *>(button);
            }
            QVERIFY(endAnyway);
            QVERIFY(endAnyway->shortcut().isEmpty());
            QVERIFY(endAnyway != box.defaultButton());
            QTest::mouseClick(endAnyway, Qt::LeftButton);
        });
        QCOMPARE(answer, FailedLogWriteChoice::EndAnyway);
    }
};

QTEST_MAIN(FailedWriteBox)
#include "tst_failed_write_box.moc"
