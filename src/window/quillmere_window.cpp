// SPDX-License-Identifier: MIT

#include "window/quillmere_window.h"

#include "draw/ticket_picker.h"
#include "log/log_line.h"
#include "log/log_location.h"
#include "window/design.h"
#include "window/design_label.h"
#include "window/failed_log_write.h"
#include "window/first_frame.h"
#include "window/runtime.h"
#include "window/twips.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace quillmere {

using enum design::ControlId;

namespace {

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

} // namespace

// The order matters for the first frame's speed and for where the window
// stands; first_frame.h tells the start-up as a whole.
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
    setupFocusOrder();
}

void Quillmere::connectControls()
{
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

// Records the window's outer geometry and frame, where the switch back from
// full screen returns it, and the inner size Stick measures from, in twips.
void Quillmere::Form_Load()
{
    const QRect outer = frameGeometry();
    m_savedWidth = outer.width() * twips::perPixel;
    m_savedHeight = outer.height() * twips::perPixel;
    m_savedScaleHeight = twips::fromPixels(height());
    m_savedScaleWidth = twips::fromPixels(width());
    m_savedTop = outer.top() * twips::perPixel;
    m_savedLeft = outer.left() * twips::perPixel;
    m_savedFrame = frameMargins();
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
    return storeDrawnList(false) == Stored::Logged;
}

Quillmere::Stored Quillmere::storeDrawnList(bool ending)
{
    const QString list = control<lblDrawn>()->text();
    if (list.isEmpty())
        return Stored::Logged;
    if (m_isEnding)
        return Stored::Waiting; // the end's own try decided
    const LogLocation location = gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
    std::filesystem::path path = location.path;
    for (;;) {
        const LogAppendResult result = appendDrawnList(path, list, location);
        if (result.ok)
            return Stored::Logged;
        const FailedLogWriteChoice choice = m_runtime.askAfterFailedLogWrite(
            this, failedLogWriteText(path, result, ending), QStringLiteral("ERROR"), ending);
        // An end no one is asked about came while the box was up: its own
        // try decided, and nothing here writes the game again.
        if (m_isEnding)
            return Stored::Waiting;
        switch (choice) {
        case FailedLogWriteChoice::Retry:
            break;
        case FailedLogWriteChoice::SaveAs:
            // With the dialog cancelled the same file is tried again, and the
            // box asks anew if it still fails.
            if (std::filesystem::path chosen = chooseOtherLog(m_runtime, this, path); !chosen.empty())
                path = std::move(chosen);
            break;
        case FailedLogWriteChoice::Cancel:
            return Stored::Waiting;
        case FailedLogWriteChoice::EndAnyway:
            return Stored::Abandoned;
        }
    }
}

LogAppendResult Quillmere::appendDrawnList(const std::filesystem::path &path, const QString &list,
                                           const LogLocation &location)
{
    // While another program holds the log, the window keeps showing the
    // closed game; nothing else runs meanwhile.
    LogAppendResult result = path.empty()
        ? LogAppendResult{false, QStringLiteral("no folder for the log"), std::nullopt}
        : appendGameLine(path, list, m_runtime, m_lineLeftInLog, [this] { repaint(); });
    // What a try on another file left or took back says nothing about this one.
    if (result.ok || result.leftInLog || (m_lineLeftInLog && m_lineLeftInLog->path == path))
        m_lineLeftInLog = result.leftInLog;
    // A log in a data folder that could not be made fails for the folder's reason.
    if (!result.ok && path == location.path && !location.folderError.isEmpty())
        result.error = location.folderError;
    return result;
}

std::optional<UnloggedGame> Quillmere::endUnasked()
{
    m_isEnding = true;
    if (!m_game.awaitsLog())
        return std::nullopt;
    const QString list = control<lblDrawn>()->text();
    const LogLocation location = gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
    const LogAppendResult result = appendDrawnList(location.path, list, location);
    if (result.ok) {
        m_game.markClosed();
        return std::nullopt;
    }
    return UnloggedGame{logLine(list, m_runtime.currentTime(), m_runtime.currentDate()), location.path, result.error};
}

bool Quillmere::endForSession()
{
    if (!m_game.awaitsLog())
        return true;
    switch (storeDrawnList(true)) {
    case Stored::Logged:
        m_game.markClosed();
        return true;
    case Stored::Waiting:
        return false;
    case Stored::Abandoned:
        // The operator gave the game up: the quit that ends the session asks no more.
        m_isEnding = true;
        return true;
    }
    return true;
}

void Quillmere::nativeWindowDestroyed()
{
    if (close())
        return;
    // The operator kept a game the log has not taken: a new native window
    // shows it again, where the platform puts it.
    destroy();
    create();
    show();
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

void Quillmere::closeEvent(QCloseEvent *event)
{
    // A game in progress ends unlogged, as always. A closed game the log has
    // not taken yet was promised to be kept: one more try, then the operator
    // decides, and only an explicit choice ends the program without it.
    if (m_game.awaitsLog() && !m_isEnding) {
        switch (storeDrawnList(true)) {
        case Stored::Logged:
            m_game.markClosed();
            break;
        case Stored::Waiting:
            event->ignore();
            return;
        case Stored::Abandoned:
            break;
        }
    }
    QWidget::closeEvent(event);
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
