// SPDX-License-Identifier: MIT

#include "stage/design_controls.h"

#include "stage/design_label.h"
#include "stage/shrink_to_fit_label.h"
#include "stage/twips.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace quillmere {

namespace {

// The installed faces that draw a design family when it is not installed itself.
// Naming the face spares the font database the fallback search through every
// installed font that a request for a missing family starts; each face here is
// the one that search finds.
struct StandIn
{
    QStringView family;
    QStringView face;
};
constexpr std::array standIns{
    // The big number's own face is rarely installed; a narrow bold face keeps
    // "Quillmere" and most tickets inside the label.
    StandIn{u"Porky's", u"Liberation Sans Narrow"}, StandIn{u"Arial", u"Liberation Sans"}, // its metric twin
};

// The family to ask the font database for to draw the design family `family`.
QString installedFace(QStringView family, const QStringList &installed)
{
    const auto standIn =
        std::find_if(standIns.begin(), standIns.end(), [&](const StandIn &s) { return s.family == family; });
    if (standIn != standIns.end() && !installed.contains(family, Qt::CaseInsensitive)
        && installed.contains(standIn->face, Qt::CaseInsensitive))
        return standIn->face.toString();
    return family.toString();
}

QFont fontFor(const design::Font &spec, const QFont &windowFont, const QStringList &installed)
{
    QFont font = spec.family.isEmpty() ? windowFont : QFont(installedFace(spec.family, installed));
    font.setPointSizeF(spec.pointSize);
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(spec.italic);
    return font;
}

// A control as the design gives it, but for its font and a text box's text:
// those measure text, which needs the font configuration.
QWidget *createControl(const design::Control &spec, QWidget *window)
{
    QWidget *control = nullptr;
    switch (spec.kind) {
    case design::ControlKind::PushButton:
        control = new QPushButton(spec.text.toString(), window);
        break;
    case design::ControlKind::TextBox:
        control = new QLineEdit(window);
        break;
    case design::ControlKind::Label:
    case design::ControlKind::ShrinkToFitLabel: {
        auto *label = spec.kind == design::ControlKind::ShrinkToFitLabel ? new ShrinkToFitLabel(window)
                                                                         : new DesignLabel(window);
        label->setText(spec.text.toString());
        label->setAlignment(spec.alignment | Qt::AlignTop);
        label->setFocusPolicy(Qt::NoFocus);
        if (spec.border)
            label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        control = label;
        break;
    }
    }
    control->setObjectName(spec.name.toString());
    control->setGeometry(twips::toPixels(float(spec.left)), twips::toPixels(float(spec.top)),
                         twips::toPixels(float(spec.width)), twips::toPixels(float(spec.height)));
    if (spec.textColour)
        setTextColour(*control, *spec.textColour);
    if (!spec.toolTip.isEmpty())
        control->setToolTip(spec.toolTip.toString());
    if (!spec.accessibleName.isEmpty())
        control->setAccessibleName(spec.accessibleName.toString());
    control->setAccessibleDescription(spec.accessibleDescription.toString());
    return control;
}

// A text box takes its text after its font: given before, the text would be
// laid out and shaped in the application's font first.
void setControlFont(const design::Control &spec, QWidget *control, const QFont &windowFont,
                    const QStringList &installedFamilies)
{
    control->setFont(fontFor(spec.font, windowFont, installedFamilies));
    if (auto *textBox = qobject_cast<QLineEdit *>(control))
        textBox->setText(spec.text.toString());
}

} // namespace

void makeControls(DesignControls &controls, QWidget &window)
{
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (design::controls[i].kind != design::ControlKind::TextBox)
            controls[i] = createControl(design::controls[i], &window);
    }
}

void giveControlsFonts(DesignControls &controls, QWidget &window)
{
    const QStringList installedFamilies = QFontDatabase::families();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!controls[i])
            controls[i] = createControl(design::controls[i], &window);
        setControlFont(design::controls[i], controls[i], window.font(), installedFamilies);
    }
}

void setTextColour(QWidget &control, quint32 colour)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, design::colour(colour, palette));
    control.setPalette(palette);
}

void stackControls(const DesignControls &controls)
{
    for (QWidget *widget : controls) {
        if (!qobject_cast<DesignLabel *>(widget))
            widget->raise();
    }
}

} // namespace quillmere
