// SPDX-License-Identifier: MIT

#include "window/quillmere_window.h"

#include "draw/ticket_picker.h"
#include "log/log_location.h"
#include "platform/paths.h"
#include "window/design.h"
#include "window/design_label.h"
#include "window/runtime.h"
#include "window/shrink_to_fit_label.h"
#include "window/twips.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quillmere {

using enum design::ControlId;

namespace {

const char roleTagProperty[] = "roleTag";

// Key codes as the key handler sees them.
constexpr qint16 keyF2 = 113;
constexpr qint16 keyF3 = 114;

qint16 keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + (key - Qt::Key_F1));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return qint16(key);
    return 0;
}

QFont fontFor(const design::Font &spec, const QFont &windowFont)
{
    QFont font = spec.family.isEmpty() ? windowFont : QFont(spec.family.toString());
    font.setPointSizeF(spec.pointSize);
    font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(spec.italic);
    return font;
}

QWidget *createControl(const design::Control &spec, QWidget *window)
{
    QWidget *control = nullptr;
    switch (spec.kind) {
    case design::ControlKind::PushButton: {
        auto *button = new QPushButton(spec.text.toString(), window);
        button->setAutoDefault(true); // Enter presses the button with the focus, like Space
        control = button;
        break;
    }
    case design::ControlKind::TextBox:
        control = new QLineEdit(spec.text.toString(), window);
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
    control->setProperty(roleTagProperty, spec.tag.toString());
    control->setGeometry(twips::toPixels(float(spec.left)), twips::toPixels(float(spec.top)),
                         twips::toPixels(float(spec.width)), twips::toPixels(float(spec.height)));
    control->setFont(fontFor(spec.font, window->font()));
    if (spec.textColour) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::WindowText, design::colour(*spec.textColour, palette));
        control->setPalette(palette);
    }
    if (!spec.toolTip.isEmpty())
        control->setToolTip(spec.toolTip.toString());
    if (!spec.accessibleName.isEmpty())
        control->setAccessibleName(spec.accessibleName.toString());
    control->setAccessibleDescription(spec.accessibleDescription.toString());
    return control;
}

} // namespace

Quillmere::Quillmere(Runtime &runtime, QWidget *parent)
    : QWidget(parent)
    , m_runtime(runtime)
    , m_game(runtime.random())
{
    setWindowTitle(design::title.toString());
    setWindowIcon(QIcon(QStringLiteral(":/quillmere.ico")));
    QFont windowFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    windowFont.setPointSizeF(design::fontPointSize);
    setFont(windowFont);
    setFixedSize(twips::toPixels(design::innerWidth), twips::toPixels(design::innerHeight));
    setMouseTracking(true); // moves over the bare surface reset the link's colour

    decodePictureFor(size());
    setupControls();
    setupFocusOrder();
    moveToScreenCentre();
    Form_Load();
}

Quillmere::~Quillmere() = default;

void Quillmere::setupControls()
{
    // The big number's own face is rarely installed; a narrow bold face keeps
    // "Quillmere" and most tickets inside the label.
    QFont::insertSubstitution(QStringLiteral("Porky's"), QStringLiteral("Liberation Sans Narrow"));

    for (std::size_t i = 0; i < m_controls.size(); ++i)
        m_controls[i] = createControl(design::controls[i], this);

    // Labels lie on the window's surface, beneath every button and text box.
    for (auto widget = m_controls.rbegin(); widget != m_controls.rend(); ++widget) {
        if (qobject_cast<DesignLabel *>(*widget))
            (*widget)->lower();
    }

    connect(control<cmdRun>(), &QPushButton::clicked, this, &Quillmere::cmdRun_Click);
    connect(control<CmdFullScreen>(), &QPushButton::clicked, this, &Quillmere::CmdFullScreen_Click);
    connect(control<cmdExit>(), &QPushButton::clicked, this, &Quillmere::cmdExit_Click);

    // Keys reach the window before the control with the focus.
    for (QWidget *widget : m_controls)
        widget->installEventFilter(this);
    control<lblMavo>()->setMouseTracking(true);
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

void Quillmere::Form_Load()
{
    // The game itself starts ready, its next draw the first.
    const QRect outer = outerGeometry();
    m_savedWidth = outer.width() * twips::perPixel;
    m_savedHeight = outer.height() * twips::perPixel;
    m_savedScaleHeight = twips::fromPixels(height());
    m_savedScaleWidth = twips::fromPixels(width());
    m_savedTop = outer.top() * twips::perPixel;
    m_savedLeft = outer.left() * twips::perPixel;
    m_savedFrame = frameMargins();
}

// The picture is drawn at its natural size from the top-left corner, one image
// pixel to a device pixel, so only the part the inner area covers is ever seen:
// start-up decodes that part alone, and a larger window decodes its larger part once.
void Quillmere::decodePictureFor(QSize inner)
{
    const qreal ratio = devicePixelRatioF();
    const QSize covered(int(std::ceil(inner.width() * ratio)), int(std::ceil(inner.height() * ratio)));
    const QSize wanted = m_pictureSize.isValid() ? covered.boundedTo(m_pictureSize) : covered;
    if (m_picture.devicePixelRatio() == ratio && m_picture.width() >= wanted.width()
        && m_picture.height() >= wanted.height())
        return;
    QImageReader reader(QStringLiteral(":/background.jpg"));
    m_pictureSize = reader.size();
    reader.setClipRect(QRect(QPoint(0, 0), covered.boundedTo(m_pictureSize)));
    m_picture = QPixmap::fromImage(reader.read());
    m_picture.setDevicePixelRatio(ratio);
}

qint16 Quillmere::RndNum(const qint16 &rUpper, const qint16 &rLower)
{
    return pickTicket(m_runtime.random(), rUpper, rLower);
}

void Quillmere::setHideGroupVisible(bool visible)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (design::controls[i].tag == design::hideGroup)
            m_controls[i]->setVisible(visible);
    }
}

void Quillmere::setNumberSize(double pointSize)
{
    QFont font = control<lblCurrentNumber>()->font();
    font.setPointSizeF(pointSize);
    control<lblCurrentNumber>()->setFont(font);
}

void Quillmere::cmdRun_Click()
{
    const PressOutcome outcome = m_game.press(EntryTexts{.first = control<txtFirst>()->text(),
                                                         .last = control<txtLast>()->text(),
                                                         .prizes = control<txtPrizes>()->text()});
    switch (outcome.kind) {
    case PressOutcome::Kind::Nothing:
        return;
    case PressOutcome::Kind::Refused:
        m_runtime.showCritical(this, outcome.message, QStringLiteral("ERROR"));
        return;
    case PressOutcome::Kind::Drew:
        if (outcome.startsGame) {
            setHideGroupVisible(false);
            control<txtPrizes>()->setReadOnly(true);
            control<lblDrawn>()->setText(QString());
            setNumberSize(design::drawnNumberSize);
        }
        control<cmdRun>()->setText(QString::number(outcome.prize));
        currentNumber = outcome.ticket;
        control<lblCurrentNumber>()->setText(QString::number(currentNumber));
        control<lblDrawn>()->setText(control<lblCurrentNumber>()->text() + QStringLiteral(", ")
                                     + control<lblDrawn>()->text());
        return;
    case PressOutcome::Kind::Closed:
        // A retry leaves the window as the first close left it, with any prize
        // count typed meanwhile.
        if (!outcome.retriesLog) {
            setHideGroupVisible(true);
            control<cmdRun>()->setText(QStringLiteral("Start"));
            control<txtPrizes>()->setReadOnly(false);
            control<txtPrizes>()->setText(QStringLiteral("0"));
            setNumberSize(design::restingNumberSize);
            control<lblCurrentNumber>()->setText(design::title.toString());
        }
        // Until the list is in the log the game stays open: the next press
        // closes it again and retries.
        if (outcome.listLogged || StoreGame())
            m_game.markClosed();
        return;
    }
}

bool Quillmere::StoreGame()
{
    const QString list = control<lblDrawn>()->text();
    if (list.isEmpty())
        return true;
    std::filesystem::path path = gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
    for (;;) {
        const LogAppendResult result = path.empty() ? LogAppendResult{false, QStringLiteral("no folder for the log")}
                                                    : appendGameLine(path, list, m_runtime);
        if (result.ok)
            return true;
        const QString text = QStringLiteral("THE GAME COULD NOT BE WRITTEN TO THE LOG\n%1\n(%2)\n\n"
                                            "NOTHING IS LOST: RETRY, SAVE IT TO ANOTHER FILE, "
                                            "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN")
                                 .arg(displayPath(path), result.error.toUpper());
        switch (m_runtime.askAfterFailedLogWrite(this, text, QStringLiteral("ERROR"))) {
        case FailedLogWriteChoice::Retry:
            break;
        case FailedLogWriteChoice::SaveAs:
            // With the dialog cancelled the same file is tried again, and the
            // box asks anew if it still fails.
            if (const QString chosen = m_runtime.chooseLogFile(this, displayPath(path)); !chosen.isEmpty())
                path = nativePath(chosen);
            break;
        case FailedLogWriteChoice::Cancel:
            return false;
        }
    }
}

void Quillmere::Form_KeyDown(qint16 keyCode)
{
    if (keyCode == keyF2)
        cmdRun_Click();
    if (keyCode == keyF3)
        CmdFullScreen_Click();
}

void Quillmere::setLinkColour(quint32 colour)
{
    QPalette palette = control<lblMavo>()->palette();
    palette.setColor(QPalette::WindowText, design::colour(colour, palette));
    control<lblMavo>()->setPalette(palette);
}

void Quillmere::Form_MouseMove()
{
    setLinkColour(design::buttonTextColour);
}

void Quillmere::lblMavo_MouseMove()
{
    setLinkColour(design::linkHoverColour);
}

void Quillmere::lblMavo_Click()
{
    m_runtime.openWebAddress(QUrl(design::makerAddress.toString()));
}

void Quillmere::cmdExit_Click()
{
    close();
}

void Quillmere::paintEvent(QPaintEvent *event)
{
    if (m_picture.devicePixelRatio() != devicePixelRatioF())
        decodePictureFor(size()); // moved to a screen of another scale
    QPainter painter(this);
    const QRect area = event->rect();
    // The back colour goes first where the picture does not reach in whole logical
    // pixels; at a fractional scale the picture then covers its part of the last one.
    const QSizeF pictured = m_picture.deviceIndependentSize();
    const QRect fullyPictured(0, 0, int(pictured.width()), int(pictured.height()));
    const QColor back = design::colour(design::backColour, palette());
    for (const QRect &bare : QRegion(area).subtracted(fullyPictured))
        painter.fillRect(bare, back);
    painter.drawPixmap(QPoint(0, 0), m_picture); // clipped to the area by the paint event
}

void Quillmere::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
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
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        Form_KeyDown(keyCodeOf(*key));
        return false; // the key goes on to the control
    }
    case QEvent::MouseMove:
        if (watched == control<lblMavo>()) {
            lblMavo_MouseMove();
            return true; // not on to the window's surface
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == control<lblMavo>()) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && control<lblMavo>()->rect().contains(mouse->position().toPoint()))
                lblMavo_Click();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmere
