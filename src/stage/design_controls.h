// SPDX-License-Identifier: MIT

#pragma once

#include "stage/design.h"

#include <array>

class QLineEdit;
class QPushButton;
class QWidget;

namespace quillmere {

class DesignLabel;

// The widget class made for each kind of design control.
template<design::ControlKind kind>
struct WidgetFor
{
    using type = DesignLabel; // a ShrinkToFitLabel is a DesignLabel too
};
template<>
struct WidgetFor<design::ControlKind::PushButton>
{
    using type = QPushButton;
};
template<>
struct WidgetFor<design::ControlKind::TextBox>
{
    using type = QLineEdit;
};

// In the design table's order: controls[i] is made from design::controls[i].
using DesignControls = std::array<QWidget *, design::controlCount>;

// The controls are made in two steps around the font configuration, which Qt
// reads when the first text is measured (and on Linux on a thread since
// start-up). Buttons and labels measure no text until they are shown, so
// makeControls makes them while the configuration may still be loading, as the
// design gives them but for their fonts. A text box lays out its empty line as
// it is made, so giveControlsFonts makes each one in its turn, once the fonts
// are there, and gives every control its font.
void makeControls(DesignControls &controls, QWidget &window);
void giveControlsFonts(DesignControls &controls, QWidget &window);
// Gives a control's text the design colour `colour` (design::colour).
void setTextColour(QWidget &control, quint32 colour);
// Siblings stack in the design's order, labels on the window's surface beneath
// every button and text box.
void stackControls(const DesignControls &controls);

} // namespace quillmere
