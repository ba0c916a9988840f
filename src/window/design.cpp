/*
 * Holds the window's controls as one constant table and turns the design's colour values into
 * colours Qt can draw with. The table keeps a text colour as its raw value, or none, so a system
 * colour is resolved against the palette passed to colour() rather than fixed when the table is
 * built. Rows are filled by position, so their values must follow the field order of Control.
 */
#include "design.h"

#include <QPalette>

namespace quillmere::design {

namespace {
constexpr Font defaultFont{};
constexpr Font arialCaption{u"Arial", 8.25, false, false};
constexpr Qt::Alignment left = Qt::AlignLeft;
} // namespace

QColor colour(quint32 value, const QPalette &palette)
{
    // The top bit marks a system colour, and only the lowest byte then picks it: 0x80000012 takes
    // the active button text.
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 0x11: return palette.color(QPalette::Disabled, QPalette::WindowText);
        case 0x12: return palette.color(QPalette::Active, QPalette::ButtonText);
        // A system colour with no case here falls back to ordinary window text.
        default: return palette.color(QPalette::Active, QPalette::WindowText);
        }
    }
    // Red is the lowest byte, the reverse of QRgb, so the value can't go to QColor whole:
    // 0x0000FFFF splits into 255, 255 and 0, which is yellow.
    return QColor(int(value & 0xFFu), int((value >> 8) & 0xFFu), int((value >> 16) & 0xFFu));
}

// Row order and tab order are separate: the tab indices are 0 to 12, each used once, and cmdExit
// with index 0 is the sixth row. Fifteen twips make a pixel, so cmdRun's 570 by 300 is 38 by 20
// pixels.
const std::array<Control, 13> controls = {{
    {u"CmdFullScreen", ControlKind::PushButton, u"Full", 0, 0, 855, 225, 10, u"", defaultFont,
     std::nullopt, left, false, u"", u"", u"Switches between the window's own size and full screen (F3)"},
    {u"cmdRun", ControlKind::PushButton, u"GO", 6615, 5355, 570, 300, 7, anchorBoth, defaultFont,
     std::nullopt, left, false, u"", u"", u"Draws the next prize (F2)"},
    {u"txtPrizes", ControlKind::TextBox, u"10", 6870, 105, 645, 285, 5, anchorRight, defaultFont,
     std::nullopt, left, false, u"", u"Prizes", u"Number of prizes to draw"},
    {u"txtLast", ControlKind::TextBox, u"100", 6870, 990, 645, 285, 2, anchorRight, defaultFont,
     std::nullopt, left, false, u"", u"Last Ticket", u"Number of the last ticket"},
    {u"txtFirst", ControlKind::TextBox, u"1", 6870, 540, 645, 285, 1, anchorRight, defaultFont,
     std::nullopt, left, false, u"", u"First Ticket", u"Number of the first ticket"},
    {u"cmdExit", ControlKind::PushButton, u"E&xit", 7245, 5355, 570, 300, 0, anchorBoth, defaultFont,
     std::nullopt, left, false, u"", u"", u"Ends the program (Alt+X)"},
    {u"lblMavo", ControlKind::Label, makerHost, 2835, 5355, 2430, 330, 12, anchorBottom,
     {u"Arial", 12, true, true}, linkColour, left, false, u"Click here for more free Apps", u"",
     u"Link to the maker's web page"},
    {u"Label1", ControlKind::Label, u"(F2)", 6300, 5355, 330, 225, 11, anchorBoth, defaultFont,
     greyTextColour, left, false, u"", u"", u"The key that works as GO"},
    {u"lblDrawn", ControlKind::Label, u"", 300, 4515, 7365, 765, 9, anchorBottom, {u"Arial", 12, true, false},
     buttonTextColour, left, true, u"", u"", u"Tickets drawn in this game, newest first"},
    {u"lblCurrentNumber", ControlKind::ShrinkToFitLabel, u"Quillmere", 735, 0, 6330, 3645, 8, centred,
     {u"Porky's", restingNumberSize, true, true}, 0x00800080, Qt::AlignHCenter, false, u"", u"",
     u"The ticket drawn last"},
    {u"Label3", ControlKind::Label, u"Prizes", 5880, 75, 915, 285, 6, anchorRight, arialCaption,
     buttonTextColour, Qt::AlignRight, false, u"", u"", u"Caption of the number of prizes"},
    {u"lblLast", ControlKind::Label, u"Last Ticket", 5880, 1005, 915, 285, 4, anchorRight, arialCaption,
     buttonTextColour, Qt::AlignRight, false, u"", u"", u"Caption of the last ticket"},
    {u"lblFirst", ControlKind::Label, u"First Ticket", 5880, 570, 915, 285, 3, anchorRight, arialCaption,
     buttonTextColour, left, false, u"", u"", u"Caption of the first ticket"},
}};

} // namespace quillmere::design
