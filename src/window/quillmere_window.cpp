#include "quillmere_window.h"

#include "design.h"
#include "design_label.h"
#include "log_location.h"
#include "runtime.h"
#include "shrink_to_fit_label.h"
#include "ticket_picker.h"
#include "twips.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace quillmere {

namespace {

const char roleTagProperty[] = "roleTag";

// Key codes and shift bits as the key handler sees them.
constexpr qint16 keyF2 = 113;
constexpr qint16 keyF3 = 114;
constexpr qint16 shiftBit = 1;
constexpr qint16 ctrlBit = 2;
constexpr qint16 altBit = 4;

qint16 keyCodeOf(const QKeyEvent &event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(112 + (key - Qt::Key_F1));
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return qint16(key);
    return 0;
}

qint16 shiftStateOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return qint16((modifiers & Qt::ShiftModifier ? shiftBit : 0) | (modifiers & Qt::ControlModifier ? ctrlBit : 0)
                  | (modifiers & Qt::AltModifier ? altBit : 0));
}

QString roleTag(const QWidget *control)
{
    return control->property(roleTagProperty).toString();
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

    for (const design::Control &spec : design::controls)
        m_controls.push_back(createControl(spec, this));

    const auto bind = [this]<typename T>(T *&member, const char16_t *name) {
        member = findChild<T *>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly);
        Q_ASSERT(member);
    };
    bind(CmdFullScreen, u"CmdFullScreen");
    bind(cmdRun, u"cmdRun");
    bind(txtPrizes, u"txtPrizes");
    bind(txtLast, u"txtLast");
    bind(txtFirst, u"txtFirst");
    bind(cmdExit, u"cmdExit");
    bind(lblMavo, u"lblMavo");
    bind(Label1, u"Label1");
    bind(lblDrawn, u"lblDrawn");
    bind(lblCurrentNumber, u"lblCurrentNumber");
    bind(Label3, u"Label3");
    bind(lblLast, u"lblLast");
    bind(lblFirst, u"lblFirst");

    // Labels lie on the window's surface, beneath every button and text box.
    for (auto control = m_controls.rbegin(); control != m_controls.rend(); ++control) {
        if (qobject_cast<DesignLabel *>(*control))
            (*control)->lower();
    }

    connect(cmdRun, &QPushButton::clicked, this, &Quillmere::cmdRun_Click);
    connect(CmdFullScreen, &QPushButton::clicked, this, &Quillmere::CmdFullScreen_Click);
    connect(cmdExit, &QPushButton::clicked, this, &Quillmere::cmdExit_Click);

    // Keys reach the window before the control with the focus.
    for (QWidget *control : m_controls)
        control->installEventFilter(this);
    lblMavo->setMouseTracking(true);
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

void Quillmere::moveToScreenCentre()
{
    const QSize screen = m_runtime.screenSize(*this);
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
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

// The picture is drawn at its natural size from the top-left corner, so only the
// part the inner area covers is ever seen: start-up decodes that part alone, and
// a larger window decodes its larger part once.
void Quillmere::decodePictureFor(QSize inner)
{
    const QSize wanted = m_pictureSize.isValid() ? inner.boundedTo(m_pictureSize) : inner;
    if (m_picture.width() >= wanted.width() && m_picture.height() >= wanted.height())
        return;
    QImageReader reader(QStringLiteral(":/background.jpg"));
    m_pictureSize = reader.size();
    reader.setClipRect(QRect(QPoint(0, 0), inner.boundedTo(m_pictureSize)));
    m_picture = QPixmap::fromImage(reader.read());
}

QRect Quillmere::outerGeometry() const
{
    return frameGeometry();
}

QMargins Quillmere::frameMargins() const
{
    const QRect outer = outerGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

qint16 Quillmere::RndNum(const qint16 &rUpper, const qint16 &rLower)
{
    return pickTicket(m_runtime.random(), rUpper, rLower);
}

void Quillmere::setHideGroupVisible(bool visible)
{
    for (QWidget *control : m_controls) {
        if (roleTag(control) == design::anchorRight)
            control->setVisible(visible);
    }
}

void Quillmere::setNumberSize(double pointSize)
{
    QFont font = lblCurrentNumber->font();
    font.setPointSizeF(pointSize);
    lblCurrentNumber->setFont(font);
}

void Quillmere::cmdRun_Click()
{
    const PressOutcome outcome = m_game.press({txtPrizes->text(), txtFirst->text(), txtLast->text()});
    switch (outcome.kind) {
    case PressOutcome::Kind::Nothing:
        return;
    case PressOutcome::Kind::Refused:
        m_runtime.showCritical(this, outcome.message, QStringLiteral("ERROR"));
        return;
    case PressOutcome::Kind::Drew:
        if (outcome.startsGame) {
            setHideGroupVisible(false);
            txtPrizes->setReadOnly(true);
            lblDrawn->setText(QString());
            setNumberSize(design::drawnNumberSize);
        }
        cmdRun->setText(QString::number(outcome.prize));
        currentNumber = outcome.ticket;
        lblCurrentNumber->setText(QString::number(currentNumber));
        lblDrawn->setText(lblCurrentNumber->text() + QStringLiteral(", ") + lblDrawn->text());
        return;
    case PressOutcome::Kind::Closed:
        // A retry leaves the window as the first close left it, with any prize
        // count typed meanwhile.
        if (!outcome.retriesLog) {
            setHideGroupVisible(true);
            cmdRun->setText(QStringLiteral("Start"));
            txtPrizes->setReadOnly(false);
            txtPrizes->setText(QStringLiteral("0"));
            setNumberSize(design::restingNumberSize);
            lblCurrentNumber->setText(design::title.toString());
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
    const QString list = lblDrawn->text();
    if (list.isEmpty())
        return true;
    QString path = gameLogLocation(m_runtime.programFolder(), m_runtime.dataFolder());
    for (;;) {
        const LogAppendResult result = path.isEmpty() ? LogAppendResult{false, QStringLiteral("no folder for the log")}
                                                      : appendGameLine(path, list, m_runtime);
        if (result.ok)
            return true;
        const QString text = QStringLiteral("THE GAME COULD NOT BE WRITTEN TO THE LOG\n%1\n(%2)\n\n"
                                            "NOTHING IS LOST: RETRY, SAVE IT TO ANOTHER FILE, "
                                            "OR CANCEL AND PRESS GO AGAIN TO TRY AGAIN")
                                 .arg(path, result.error.toUpper());
        switch (m_runtime.askAfterFailedLogWrite(this, text, QStringLiteral("ERROR"))) {
        case FailedLogWriteChoice::Retry:
            break;
        case FailedLogWriteChoice::SaveAs:
            // With the dialog cancelled the same file is tried again, and the
            // box asks anew if it still fails.
            if (const QString chosen = m_runtime.chooseLogFile(this, path); !chosen.isEmpty())
                path = chosen;
            break;
        case FailedLogWriteChoice::Cancel:
            return false;
        }
    }
}

void Quillmere::CmdFullScreen_Click()
{
    QRect outer;
    QMargins frame;
    if (m_isFullScreen) {
        outer = QRect(m_savedLeft / twips::perPixel, m_savedTop / twips::perPixel, m_savedWidth / twips::perPixel,
                      m_savedHeight / twips::perPixel);
        frame = m_savedFrame;
        m_isFullScreen = false;
        CmdFullScreen->setText(QStringLiteral("Full"));
    } else {
        outer = QRect(QPoint(0, 0), m_runtime.screenSize(*this));
        frame = frameMargins();
        m_isFullScreen = true;
        CmdFullScreen->setText(QStringLiteral("Shrink"));
    }
    // A fixed size at either size: the operator cannot drag the window larger.
    setFixedSize(outer.size().shrunkBy(frame));
    move(outer.topLeft());
    decodePictureFor(size());

    Stick();
    m_savedScaleWidth = twips::fromPixels(width());
    m_savedScaleHeight = twips::fromPixels(height());
    cmdRun->setFocus();
}

void Quillmere::Stick()
{
    const float innerWidth = twips::fromPixels(width());
    const float innerHeight = twips::fromPixels(height());
    for (QWidget *control : m_controls) {
        const QString tag = roleTag(control);
        float left = twips::fromPixels(control->x());
        float top = twips::fromPixels(control->y());
        if (tag == design::anchorBottom || tag == design::anchorBoth)
            top = innerHeight - (m_savedScaleHeight - top);
        if (tag == design::anchorRight || tag == design::anchorBoth)
            left = innerWidth - (m_savedScaleWidth - left);
        if (tag == design::centred)
            left = innerWidth / 2 - twips::fromPixels(control->width()) / 2;
        control->move(twips::toPixels(left), twips::toPixels(top));
    }
}

void Quillmere::Form_KeyDown(qint16 keyCode, qint16 shift)
{
    Q_UNUSED(shift) // F2 and F3 act whatever modifiers are held
    if (keyCode == keyF2)
        cmdRun_Click();
    if (keyCode == keyF3)
        CmdFullScreen_Click();
}

void Quillmere::setLinkColour(quint32 colour)
{
    QPalette palette = lblMavo->palette();
    palette.setColor(QPalette::WindowText, design::colour(colour, palette));
    lblMavo->setPalette(palette);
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
    QPainter painter(this);
    const QRect area = event->rect();
    const QRect pictured = area & m_picture.rect();
    if (!pictured.isEmpty())
        painter.drawPixmap(pictured.topLeft(), m_picture, pictured);
    const QColor back = design::colour(design::backColour, palette());
    for (const QRect &bare : QRegion(area).subtracted(pictured))
        painter.fillRect(bare, back);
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
        Form_KeyDown(keyCodeOf(*event), shiftStateOf(*event));
    QWidget::keyPressEvent(event);
}

bool Quillmere::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        Form_KeyDown(keyCodeOf(*key), shiftStateOf(*key));
        return false; // the key goes on to the control
    }
    case QEvent::MouseMove:
        if (watched == lblMavo) {
            lblMavo_MouseMove();
            return true; // not on to the window's surface
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lblMavo) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && lblMavo->rect().contains(mouse->position().toPoint()))
                lblMavo_Click();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace quillmere
