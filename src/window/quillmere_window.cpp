// SPDX-License-Identifier: MIT

#include "window/quillmere_window.h"

#include "draw/ticket_picker.h"
#include "stage/design.h"
#include "stage/design_label.h"
#include "stage/twips.h"
#include "window/first_frame.h"
#include "window/runtime.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

namespace quillmere {

using enum design::ControlId;

// The order matters for the first frame's speed and for where the window
// stands; docs/architecture.md ("From main() to the first frame") tells the
// start-up as a whole.
Quillmere::Quillmere(Runtime &runtime, QWidget *parent)
    : QWidget(parent)
    , m_runtime(runtime)
    , m_game(runtime.random())
{
    setWindowTitle(design::title.toString());
    setWindowIcon(startingIcon());
    QFont windowFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    windowFont.setPointSizeF(design::fontPointSize);
    setFont(windowFont);
    setFixedSize(twips::toPixels(design::innerWidth), twips::toPixels(design::innerHeight));
    setMouseTracking(true); // moves over the bare surface reset the link's colour

    // Placed and its geometry recorded before prepareBackingStore may make the
    // native window: until then Qt takes a move as the frame's position, as the
    // switch back from full screen does, and there is no frame yet to record.
    moveToScreenCentre();
    Form_Load();
    m_stagePicture.decodeFor(size());
    makeControls(m_controls, *this); // buttons and labels: they measure no text yet
    m_runtime.whileFontsLoad([this] { prepareBackingStore(*this); });
    giveControlsFonts(m_controls, *this); // and the text boxes, which lay out their text as they are made
    stackControls(m_controls);
    connectControls();
    setupKeys();
}

void Quillmere::connectControls()
{
    connect(control<cmdRun>(), &QPushButton::clicked, this, &Quillmere::cmdRun_Click);
    connect(control<CmdFullScreen>(), &QPushButton::clicked, this, &Quillmere::CmdFullScreen_Click);
    connect(control<cmdExit>(), &QPushButton::clicked, this, &Quillmere::cmdExit_Click);
    control<lblMavo>()->setMouseTracking(true);
}

// Records the window's outer geometry and frame, where the switch back from
// full screen returns it, and the inner size Stick measures from, in twips.
void Quillmere::Form_Load()
{
    const QRect outer = frameGeometry();
    m_savedWidth = outer.width() * twips::perPixel;
    m_savedHeight = outer.height() * twips::perPixel;
    m_savedTop = outer.top() * twips::perPixel;
    m_savedLeft = outer.left() * twips::perPixel;
    m_savedFrame = frameMargins();
    recordLaidOutSize();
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

void Quillmere::Form_MouseMove()
{
    setTextColour(*control<lblMavo>(), design::buttonTextColour);
}

void Quillmere::lblMavo_MouseMove()
{
    setTextColour(*control<lblMavo>(), design::linkHoverColour);
}

void Quillmere::lblMavo_Click()
{
    m_runtime.openWebAddress(QUrl(design::makerAddress.toString()));
}

bool Quillmere::linkMouseEvent(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::MouseMove:
        lblMavo_MouseMove();
        return true; // not on to the window's surface
    case QEvent::MouseButtonRelease: {
        const auto &mouse = static_cast<const QMouseEvent &>(event);
        if (mouse.button() == Qt::LeftButton && control<lblMavo>()->rect().contains(mouse.position().toPoint()))
            lblMavo_Click();
        return false;
    }
    default:
        return false;
    }
}

void Quillmere::cmdExit_Click()
{
    close();
}

void Quillmere::paintEvent(QPaintEvent *event)
{
    if (!m_isPastFirstFrame) {
        m_isPastFirstFrame = true;
        afterFirstFrame(*this, m_runtime, m_stagePicture);
    }
    if (m_stagePicture.pixmap().devicePixelRatio() != devicePixelRatioF())
        m_stagePicture.decodeFor(size()); // moved to a screen of another scale
    const QPixmap &picture = m_stagePicture.pixmap();
    QPainter painter(this);
    const QRect area = event->rect();
    // The back colour goes first where the picture does not reach in whole logical
    // pixels; at a fractional scale the picture then covers its part of the last one.
    const QSizeF pictured = picture.deviceIndependentSize();
    const QRect fullyPictured(0, 0, int(pictured.width()), int(pictured.height()));
    const QColor back = design::colour(design::backColour, palette());
    for (const QRect &bare : QRegion(area).subtracted(fullyPictured))
        painter.fillRect(bare, back);
    painter.drawPixmap(QPoint(0, 0), picture); // clipped to the area by the paint event
}

void Quillmere::mouseMoveEvent(QMouseEvent *event)
{
    Form_MouseMove();
    QWidget::mouseMoveEvent(event);
}

} // namespace quillmere
