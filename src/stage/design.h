// SPDX-License-Identifier: MIT

#pragma once

#include <QColor>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <optional>

class QPalette;

namespace quillmere::design {

// The window as it is designed: sizes and positions in twips.
inline constexpr QStringView title = u"Quillmere";
inline constexpr quint32 backColour = 0x0000FFFF; // yellow
inline constexpr int innerWidth = 7830;
inline constexpr int innerHeight = 5715;
inline constexpr double fontPointSize = 8.25;
inline constexpr QStringView makerHost = u"quillmere.example";
inline constexpr QStringView makerAddress = u"https://quillmere.example/apps";

// Colour values as the design writes them: 0x00BBGGRR, or 0x800000nn for
// system colour nn.
inline constexpr quint32 linkColour = 0x00000000;
inline constexpr quint32 linkHoverColour = 0x000000C0;
inline constexpr quint32 buttonTextColour = 0x80000012;
inline constexpr quint32 greyTextColour = 0x80000011;
QColor colour(quint32 value, const QPalette &palette);

// Point sizes of the big number: at rest, and while a game runs.
inline constexpr double restingNumberSize = 72;
inline constexpr double drawnNumberSize = 150;

// ShrinkToFitLabel: a label that draws its caption smaller rather than let it be
// cut at the sides.
enum class ControlKind { PushButton, TextBox, Label, ShrinkToFitLabel };

struct Font
{
    QStringView family; // empty: the window's own font
    double pointSize = fontPointSize;
    bool bold = false;
    bool italic = false;
};

// The window's controls; each value is the control's row in `controls`. The
// window reaches a control through this name alone.
enum class ControlId {
    CmdFullScreen,
    cmdRun,
    txtPrizes,
    txtLast,
    txtFirst,
    cmdExit,
    lblMavo,
    Label1,
    lblDrawn,
    lblCurrentNumber,
    Label3,
    lblLast,
    lblFirst,
};
// lblFirst stays the last name: the count, and so the table, follow from it.
inline constexpr std::size_t controlCount = std::size_t(ControlId::lblFirst) + 1;

// Role tags, compared whole and case-sensitively.
inline constexpr QStringView anchorRight = u"H";
inline constexpr QStringView anchorBottom = u"V";
inline constexpr QStringView anchorBoth = u"B";
inline constexpr QStringView centred = u"C";
// The entries and their captions, hidden while a game runs. They are the
// controls that keep to the right edge, so they carry that tag.
inline constexpr QStringView hideGroup = anchorRight;

struct Control
{
    ControlId id;
    QStringView name; // the object name, as tests and accessibility tools find it
    ControlKind kind = ControlKind::Label;
    QStringView text{};
    int left = 0, top = 0, width = 0, height = 0;
    int tabIndex = 0;
    QStringView tag{}; // a role tag, or none
    Font font{};
    std::optional<quint32> textColour{}; // none: the palette's own
    Qt::Alignment alignment = Qt::AlignLeft;
    bool border = false;
    QStringView toolTip{};
    QStringView accessibleName{}; // text boxes: their caption's words
    QStringView accessibleDescription{};
};

inline constexpr Font arialCaption{.family = u"Arial"};

inline constexpr std::array<Control, controlCount> controls = {{
    {.id = ControlId::CmdFullScreen,
     .name = u"CmdFullScreen",
     .kind = ControlKind::PushButton,
     .text = u"Full",
     .width = 855,
     .height = 225,
     .tabIndex = 10,
     .accessibleDescription = u"Switches between the window's own size and full screen (F3)"},
    {.id = ControlId::cmdRun,
     .name = u"cmdRun",
     .kind = ControlKind::PushButton,
     .text = u"GO",
     .left = 6615,
     .top = 5355,
     .width = 570,
     .height = 300,
     .tabIndex = 7,
     .tag = anchorBoth,
     .accessibleDescription = u"Draws the next prize (F2)"},
    {.id = ControlId::txtPrizes,
     .name = u"txtPrizes",
     .kind = ControlKind::TextBox,
     .text = u"10",
     .left = 6870,
     .top = 105,
     .width = 645,
     .height = 285,
     .tabIndex = 5,
     .tag = anchorRight,
     .accessibleName = u"Prizes",
     .accessibleDescription = u"Number of prizes to draw"},
    {.id = ControlId::txtLast,
     .name = u"txtLast",
     .kind = ControlKind::TextBox,
     .text = u"100",
     .left = 6870,
     .top = 990,
     .width = 645,
     .height = 285,
     .tabIndex = 2,
     .tag = anchorRight,
     .accessibleName = u"Last Ticket",
     .accessibleDescription = u"Number of the last ticket"},
    {.id = ControlId::txtFirst,
     .name = u"txtFirst",
     .kind = ControlKind::TextBox,
     .text = u"1",
     .left = 6870,
     .top = 540,
     .width = 645,
     .height = 285,
     .tabIndex = 1,
     .tag = anchorRight,
     .accessibleName = u"First Ticket",
     .accessibleDescription = u"Number of the first ticket"},
    {.id = ControlId::cmdExit,
     .name = u"cmdExit",
     .kind = ControlKind::PushButton,
     .text = u"E&xit",
     .left = 7245,
     .top = 5355,
     .width = 570,
     .height = 300,
     .tabIndex = 0,
     .tag = anchorBoth,
     .accessibleDescription = u"Ends the program (Alt+X)"},
    {.id = ControlId::lblMavo,
     .name = u"lblMavo",
     .text = makerHost,
     .left = 2835,
     .top = 5355,
     .width = 2430,
     .height = 330,
     .tabIndex = 12,
     .tag = anchorBottom,
     .font = {.family = u"Arial", .pointSize = 12, .bold = true, .italic = true},
     .textColour = linkColour,
     .toolTip = u"Click here for more free Apps",
     .accessibleDescription = u"Link to the maker's web page"},
    {.id = ControlId::Label1,
     .name = u"Label1",
     .text = u"(F2)",
     .left = 6300,
     .top = 5355,
     .width = 330,
     .height = 225,
     .tabIndex = 11,
     .tag = anchorBoth,
     .textColour = greyTextColour,
     .accessibleDescription = u"The key that works as GO"},
    {.id = ControlId::lblDrawn,
     .name = u"lblDrawn",
     .left = 300,
     .top = 4515,
     .width = 7365,
     .height = 765,
     .tabIndex = 9,
     .tag = anchorBottom,
     .font = {.family = u"Arial", .pointSize = 12, .bold = true},
     .textColour = buttonTextColour,
     .border = true,
     .accessibleDescription = u"Tickets drawn in this game, newest first"},
    {.id = ControlId::lblCurrentNumber,
     .name = u"lblCurrentNumber",
     .kind = ControlKind::ShrinkToFitLabel,
     .text = u"Quillmere",
     .left = 735,
     .width = 6330,
     .height = 3645,
     .tabIndex = 8,
     .tag = centred,
     .font = {.family = u"Porky's", .pointSize = restingNumberSize, .bold = true, .italic = true},
     .textColour = 0x00800080,
     .alignment = Qt::AlignHCenter,
     .accessibleDescription = u"The ticket drawn last"},
    {.id = ControlId::Label3,
     .name = u"Label3",
     .text = u"Prizes",
     .left = 5880,
     .top = 75,
     .width = 915,
     .height = 285,
     .tabIndex = 6,
     .tag = anchorRight,
     .font = arialCaption,
     .textColour = buttonTextColour,
     .alignment = Qt::AlignRight,
     .accessibleDescription = u"Caption of the number of prizes"},
    {.id = ControlId::lblLast,
     .name = u"lblLast",
     .text = u"Last Ticket",
     .left = 5880,
     .top = 1005,
     .width = 915,
     .height = 285,
     .tabIndex = 4,
     .tag = anchorRight,
     .font = arialCaption,
     .textColour = buttonTextColour,
     .alignment = Qt::AlignRight,
     .accessibleDescription = u"Caption of the last ticket"},
    {.id = ControlId::lblFirst,
     .name = u"lblFirst",
     .text = u"First Ticket",
     .left = 5880,
     .top = 570,
     .width = 915,
     .height = 285,
     .tabIndex = 3,
     .tag = anchorRight,
     .font = arialCaption,
     .textColour = buttonTextColour,
     .accessibleDescription = u"Caption of the first ticket"},
}};

// A row out of place, or one missing (left as a default row), stops the build.
constexpr bool eachRowInItsPlace()
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id != ControlId(i) || controls[i].name.isEmpty())
            return false;
    }
    return true;
}
static_assert(eachRowInItsPlace(), "design::controls must list each ControlId once, in the enum's order");

} // namespace quillmere::design
