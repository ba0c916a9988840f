// SPDX-License-Identifier: MIT

#include "stage/design.h"
#include "stage/design_label.h"
#include "window/quillmere_window.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

// Every key of the window, and where it is decided: here, but for Space (Qt's
// own), Alt+X and the failed write's box.
//   F2               GO (cmdRun_Click) from anywhere in the window, whatever
//                    modifiers are held: Form_KeyDown, which eventFilter and
//                    keyPressEvent feed.
//   F3               the full-screen switch (CmdFullScreen_Click): the same.
//   Tab, Shift+Tab   the focus order, from the design table's tab indexes:
//                    setupFocusOrder.
//   Space            presses the button with the focus (QPushButton's own).
//   Enter, Return    the same, as every button is an auto-default one: setupKeys.
//   Alt+X            Exit: the access key marked in cmdExit's caption "E&xit",
//                    in the design table (src/stage/design.h).
//   The failed write's box: Return retries, Escape cancels, the buttons'
//                    access keys, and no key for the choice that loses the
//                    game (QtRuntime::askAfterFailedLogWrite, qt_runtime.cpp).
namespace quillmere {

using enum design::ControlId;

namespace {

// Key codes as Form_KeyDown sees them: F1 is 112; every other key is 0.
constexpr qint16 keyF2 = 113;
constexpr qint16 keyF3 = 114;

qint16 keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + (key - Qt::Key_F1));
    return 0;
}

} // namespace

void Quillmere::setupKeys()
{
    // Keys reach the window before the control with the focus, and so do the
    // link's mouse events.
    for (QWidget *widget : m_controls) {
        widget->installEventFilter(this);
        if (auto *button = qobject_cast<QPushButton *>(widget))
            button->setAutoDefault(true);
    }
    setupFocusOrder();
}

void Quillmere::setupFocusOrder()
{
    std::vector<std::pair<int, QWidget *>> focusable;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_controls[i]->focusPolicy() != Qt::NoFocus)
            focusable.emplace_back(design::controls[i].tabIndex, m_controls[i]);
    }
    std::sort(focusable.begin(), focusable.end());
    for (std::size_t i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
    focusable.front().second->setFocus();
}

void Quillmere::Form_KeyDown(qint16 keyCode)
{
    if (keyCode == keyF2)
        cmdRun_Click();
    if (keyCode == keyF3)
        CmdFullScreen_Click();
}

void Quillmere::keyPressEvent(QKeyEvent *event)
{
    // Keys sent to a control were already seen by the event filter; this is for
    // the rare moment when no control has the focus.
    if (!focusWidget() || focusWidget() == this)
        Form_KeyDown(keyCodeOf(*event));
    QWidget::keyPressEvent(event);
}

bool Quillmere::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        Form_KeyDown(keyCodeOf(*static_cast<QKeyEvent *>(event))); // the key goes on to the control
    else if (watched == control<lblMavo>() && linkMouseEvent(*event))
        return true;
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmere
