// SPDX-License-Identifier: MIT

#include "window/quillmere_window.h"

#include "draw/ticket_picker.h"
#include "log/log_location.h"
#include "platform/font_configuration.h"
#include "platform/paths.h"
#include "window/design.h"
#include "window/design_label.h"
#include "window/ico_icon_engine.h"
#include "window/picture_corner.h"
#include "window/runtime.h"
#include "window/shrink_to_fit_label.h"
#include "window/twips.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace quillmere {

using enum design::ControlId;

namespace {

const char roleTagProperty[] = "roleTag";

// Title bars draw the window icon at 16 or 32 pixels, and so does the first
// frame's; the larger images, for task switchers and docks, follow once it is
// on screen.
const QString iconFile = QStringLiteral(":/quillmere.ico");
constexpr int titleBarIconSize = 32;

// Windows asks the icon for the sizes it draws, so the whole file can be
// handed over at once there; a second icon sent to a shown window also moved
// its return from full screen to the screen's corner (under Wine).
bool iconFollowsTheFirstFrame()
{
    return QGuiApplication::platformName() != QLatin1String("windows");
}

const QString pictureFile = QStringLiteral(":/background.jpg");

// The device pixels a logical size covers at a scale factor.
QSize devicePixelsCovering(QSize logical, qreal ratio)
{
    return QSize(int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio)));
}

// The part of the picture `covered` device pixels from its top-left corner, as
// far as the picture reaches: the corner compiled in where that holds it, else
// decoded from the JPEG, whose reader decodes every row it clips from whole.
PicturePart readPicture(QSize covered)
{
    if (cornerHolds(covered)) {
        if (QImage corner = compiledPictureCorner(); !corner.isNull())
            return {std::move(corner), QSize()};
    }
    QImageReader reader(pictureFile);
    const QSize pictureSize = reader.size();
    reader.setClipRect(QRect(QPoint(0, 0), covered.boundedTo(pictureSize)));
    return {reader.read(), pictureSize};
}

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
    case design::ControlKind::PushButton: {
        auto *button = new QPushButton(spec.text.toString(), window);
        button->setAutoDefault(true); // Enter presses the button with the focus, like Space
        control = button;
        break;
    }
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
    control->setProperty(roleTagProperty, spec.tag.toString());
    control->setGeometry(twips::toPixels(float(spec.left)), twips::toPixels(float(spec.top)),
                         twips::toPixels(float(spec.width)), twips::toPixels(float(spec.height)));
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

// A text box takes its text after its font: given before, the text would be
// laid out and shaped in the application's font first.
void setControlFont(const design::Control &spec, QWidget *control, const QStringList &installedFamilies)
{
    control->setFont(fontFor(spec.font, control->parentWidget()->font(), installedFamilies));
    if (auto *textBox = qobject_cast<QLineEdit *>(control))
        textBox->setText(spec.text.toString());
}

} // namespace

Quillmere::Quillmere(Runtime &runtime, QWidget *parent)
    : QWidget(parent)
    , m_runtime(runtime)
    , m_game(runtime.random())
{
    setWindowTitle(design::title.toString());
    setWindowIcon(iconFollowsTheFirstFrame() ? QIcon(new IcoIconEngine(iconFile, titleBarIconSize))
                                             : QIcon(new IcoIconEngine(iconFile)));
    QFont windowFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    windowFont.setPointSizeF(design::fontPointSize);
    setFont(windowFont);
    setFixedSize(twips::toPixels(design::innerWidth), twips::toPixels(design::innerHeight));
    setMouseTracking(true); // moves over the bare surface reset the link's colour

    // Placed and its geometry recorded before setupControls may make the native
    // window: until then Qt takes a move as the frame's position, as the switch
    // back from full screen does, and there is no frame yet to record.
    moveToScreenCentre();
    Form_Load();
    decodePictureFor(size());
    setupControls();
    setupFocusOrder();
}

Quillmere::~Quillmere()
{
    if (m_pictureAhead)
        m_pictureAhead->wait(); // its result, queued to this window, goes with it
}

void Quillmere::setupControls()
{
    // Buttons and labels measure no text until they are shown, so they are
    // built while the font configuration, loaded on a thread since start-up,
    // may still be loading. A text box lays out its empty line as it is made.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (design::controls[i].kind != design::ControlKind::TextBox)
            m_controls[i] = createControl(design::controls[i], this);
    }
    if (m_runtime.isLoadingFonts())
        prepareBackingStore();
    awaitFontConfiguration();
    const QStringList installedFamilies = QFontDatabase::families();
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (!m_controls[i])
            m_controls[i] = createControl(design::controls[i], this);
        setControlFont(design::controls[i], m_controls[i], installedFamilies);
    }

    // Siblings stack in the design's order, labels on the window's surface
    // beneath every button and text box.
    for (QWidget *widget : m_controls) {
        if (!qobject_cast<DesignLabel *>(widget))
            widget->raise();
    }

    connect(control<cmdRun>(), &QPushButton::clicked, this, &Quillmere::cmdRun_Click);
    connect(control<CmdFullScreen>(), &QPushButton::clicked, this, &Quillmere::CmdFullScreen_Click);
    connect(control<cmdExit>(), &QPushButton::clicked, this, &Quillmere::cmdExit_Click);

    // Keys reach the window before the control with the focus.
    for (QWidget *widget : m_controls)
        widget->installEventFilter(this);
    control<lblMavo>()->setMouseTracking(true);
}

// The first frame writes every pixel of the window's backing store, and the
// first write to each page of its memory is a page fault. While the window waits
// for the font configuration, the store is made and written once instead, and
// the first frame then paints into memory already mapped. Without a wait it
// would only move that work, and under X11 it measured slower done early.
void Quillmere::prepareBackingStore()
{
    if (!isWindow())
        return;
    create();
    QBackingStore *store = backingStore();
    if (!store)
        return;
    store->resize(size());
    store->beginPaint(QRegion(rect()));
    QPainter painter(store->paintDevice());
    painter.fillRect(rect(), design::colour(design::backColour, palette()));
    painter.end();
    store->endPaint();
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
    const QSize covered = devicePixelsCovering(inner, ratio);
    if (pictureHolds(covered, ratio))
        return;
    // A switch soon after the first frame finds the thread still decoding full
    // screen's part: waiting for it is sooner than decoding the part beside it.
    if (m_pictureAhead && m_aheadRatio == ratio && m_aheadCovered.width() >= covered.width()
        && m_aheadCovered.height() >= covered.height()) {
        m_pictureAhead->wait();
        takePictureAhead();
        if (pictureHolds(covered, ratio))
            return;
    }
    takePicture(readPicture(covered), ratio);
}

// As far as the picture reaches, so a part that shows all of it is enough for
// any larger size. Until a part beyond the corner is decoded, its size is not
// known, nor needed: the part held then is the corner.
bool Quillmere::pictureHolds(QSize covered, qreal ratio) const
{
    const QSize shown = m_pictureSize.isValid() ? covered.boundedTo(m_pictureSize) : covered;
    return m_picture.devicePixelRatio() == ratio && m_picture.width() >= shown.width()
        && m_picture.height() >= shown.height();
}

// Keeps a part read for `ratio` unless it is no larger than the one held or the
// window has moved to a screen of another scale meanwhile.
void Quillmere::takePicture(PicturePart part, qreal ratio)
{
    if (part.pictureSize.isValid())
        m_pictureSize = part.pictureSize;
    if (part.image.isNull() || ratio != devicePixelRatioF() || pictureHolds(part.image.size(), ratio))
        return;
    m_picture = QPixmap::fromImage(std::move(part.image));
    m_picture.setDevicePixelRatio(ratio);
}

// Full screen shows as much of the picture as the screen covers, and decoding it
// at the switch took longer than a frame. Once the first frame is on screen, a
// thread decodes it for the window's screen, and the switch finds it decoded.
// At a fractional scale the inner size may pass the screen by a logical pixel.
void Quillmere::decodeFullScreenPictureAhead()
{
    const qreal ratio = devicePixelRatioF();
    const QSize screen = m_runtime.screenGeometry(*this).size() + QSize(1, 1);
    const QSize covered = devicePixelsCovering(screen, ratio);
    if (pictureHolds(covered, ratio))
        return;
    m_aheadCovered = covered;
    m_aheadRatio = ratio;
    m_pictureAhead.reset(QThread::create([this, covered] {
        m_aheadPart = readPicture(covered);
        QMetaObject::invokeMethod(this, &Quillmere::takePictureAhead, Qt::QueuedConnection);
    }));
    m_pictureAhead->start(QThread::LowPriority);
}

// The part decoded ahead, once the thread is done: the main thread reads it
// only after the thread's queued call or after waiting for the thread, and a
// switch that waited for it may have taken it already.
void Quillmere::takePictureAhead()
{
    takePicture(std::exchange(m_aheadPart, PicturePart()), m_aheadRatio);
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
    std::filesystem::path path = gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
    for (;;) {
        // While another program holds the log, the window keeps showing the
        // closed game; nothing else runs meanwhile.
        const LogAppendResult result = path.empty()
            ? LogAppendResult{false, QStringLiteral("no folder for the log"), std::nullopt}
            : appendGameLine(path, list, m_runtime, m_lineLeftInLog, [this] { repaint(); });
        // What a try on another file left or took back says nothing about this one.
        if (result.ok || result.leftInLog || (m_lineLeftInLog && m_lineLeftInLog->path == path))
            m_lineLeftInLog = result.leftInLog;
        if (result.ok)
            return Stored::Logged;
        QString text = QStringLiteral("THE GAME COULD NOT BE WRITTEN TO THE LOG\n%1\n(%2)\n\n")
                           .arg(displayPath(path), result.error.toUpper());
        if (const std::optional<LineLeftInLog> &left = result.leftInLog)
            text += QStringLiteral("%1 OF THE LINE'S %2 BYTES STAY IN THE FILE FROM BYTE %3: THEY COULD NOT BE "
                                   "TAKEN BACK (%4). RETRY FINISHES THAT LINE; OR SAVE THE GAME TO ANOTHER FILE, "
                                   "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN")
                        .arg(left->written)
                        .arg(left->bytes.size())
                        .arg(left->offset)
                        .arg(left->whyKept.toUpper());
        else
            text += QStringLiteral("NOTHING IS LOST: RETRY, SAVE IT TO ANOTHER FILE, "
                                   "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN");
        if (ending)
            text += QStringLiteral("\n\nEXITING NOW LOSES THE GAME: IT WILL BE IN NO FILE");
        switch (m_runtime.askAfterFailedLogWrite(this, text, QStringLiteral("ERROR"), ending)) {
        case FailedLogWriteChoice::Retry:
            break;
        case FailedLogWriteChoice::SaveAs:
            // With the dialog cancelled the same file is tried again, and the
            // box asks anew if it still fails.
            if (const QString chosen = m_runtime.chooseLogFile(this, displayPath(path)); !chosen.isEmpty())
                path = nativePath(chosen);
            break;
        case FailedLogWriteChoice::Cancel:
            return Stored::Waiting;
        case FailedLogWriteChoice::EndAnyway:
            return Stored::Abandoned;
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

void Quillmere::closeEvent(QCloseEvent *event)
{
    // A game in progress ends unlogged, as always. A closed game the log has
    // not taken yet was promised to be kept: one more try, then the operator
    // decides, and only an explicit choice ends the program without it.
    if (m_game.awaitsLog()) {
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
        QTimer::singleShot(0, this, [this] {
            if (iconFollowsTheFirstFrame())
                setWindowIcon(QIcon(new IcoIconEngine(iconFile)));
            decodeFullScreenPictureAhead();
        });
    }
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
