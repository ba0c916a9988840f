#pragma once

#include <QColor>
#include <QStringView>
#include <QtGlobal>

#include <array>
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

struct Control
{
    QStringView name;
    ControlKind kind;
    QStringView text;
    int left, top, width, height;
    int tabIndex;
    QStringView tag; // the role tag, compared whole and case-sensitively
    Font font;
    std::optional<quint32> textColour;
    Qt::Alignment alignment;
    bool border;
    QStringView toolTip;
    QStringView accessibleName; // text boxes: their caption's words
    QStringView accessibleDescription;
};

// In the order the window creates them.
extern const std::array<Control, 13> controls;

// Role tags.
inline constexpr QStringView anchorRight = u"H";
inline constexpr QStringView anchorBottom = u"V";
inline constexpr QStringView anchorBoth = u"B";
inline constexpr QStringView centred = u"C";

} // namespace quillmere::design
