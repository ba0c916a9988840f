// SPDX-License-Identifier: MIT

#pragma once

#include "draw/game.h"
#include "log/game_log.h"
#include "stage/design.h"
#include "stage/design_controls.h"
#include "stage/stage_picture.h"

#include <QMargins>
#include <QWidget>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace quillmere {

class Runtime;
struct LogLocation;

// A closed game's log line that is in no file as the program ends.
struct UnloggedGame
{
    QString line; // as the log would have it, CR LF included
    std::filesystem::path logPath;
    QString error; // why the log did not take it
};

// The program's one window: the raffle's controls over the background picture,
// the GO action, the full-screen switch and the keys. The game's decisions live
// in Game; this class turns them into what the audience sees.
class Quillmere : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Quillmere)

public:
    // Builds the window from its design and loads it. Where the platform lets
    // the program place its windows it stands centred on the screen; under
    // Wayland the compositor places it.
    explicit Quillmere(Runtime &runtime, QWidget *parent = nullptr);

    // The ticket drawn last.
    qint16 currentNumber = 0;

    // One ticket from rLower to rUpper, with the runtime's generator: the
    // window's public picker. The game's own draws call the same pickTicket.
    qint16 RndNum(const qint16 &rUpper, const qint16 &rLower);
    // Moves the tagged controls to keep their distances to the right and bottom
    // edges, or to stay centred, after the window changed size.
    void Stick();
    // Storing a closed game and the ways out with one waiting: closed_game.cpp.
    // StoreGame appends the drawn list to the game log. When that fails the operator
    // chooses: retry, append it to another file, or cancel; false after a cancel.
    [[nodiscard]] bool StoreGame();

    // The ways the program is ended from outside (ways_out.h). A closed game
    // the log has not taken is kept as at Exit: one more try, then the operator
    // decides. endForSession: a session that logs out or shuts down and lets the
    // program ask; false when the operator keeps the game, and the program.
    [[nodiscard]] bool endForSession();
    // An end no one can be asked about, such as a signal: one more try, no box,
    // and from now on no box and no further write. The game when its line is
    // still in no file.
    [[nodiscard]] std::optional<UnloggedGame> endUnasked();
    // The native window was destroyed by another program: closed as by its close
    // button, and shown anew when the operator keeps the game.
    void nativeWindowDestroyed();

    const Game &game() const { return m_game; }
    // Whether the operator switched to full screen last; under Wayland the
    // compositor may not have given the window the screen yet.
    bool isShowingFullScreen() const { return m_isFullScreen; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Keys sent to any control (keys.cpp), and the link's mouse events.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Every way of ending comes here: the Exit button, its Alt+X, the frame's
    // close button and the platform's close request.
    void closeEvent(QCloseEvent *event) override;

private:
    friend void prepareBackingStore(Quillmere &window); // makes the native window ahead

    // How an attempt to put the drawn list in a log ended.
    enum class Stored {
        Logged,
        Waiting,   // the operator cancelled: the game waits for the next try
        Abandoned, // the operator ended the program without it
    };
    // Storing a closed game and ending with one waiting (closed_game.cpp).
    // Where the next game goes, asked anew for every store.
    LogLocation logLocation() const;
    // StoreGame's work; with `ending`, the box also offers to end without the game.
    Stored storeDrawnList(bool ending);
    // One try of the list at `path`, keeping what a failed write left in it;
    // `location` is where the log was meant to go.
    LogAppendResult appendDrawnList(const std::filesystem::path &path, const QString &list,
                                    const LogLocation &location);
    // At an end the operator can be asked about: a closed game the log has not
    // taken gets one more try, then the operator decides. True when the program
    // may end: the game is logged or the operator gave it up.
    bool storeBeforeEnding();

    // The control made from the design row `id`, as the class its kind makes.
    template<design::ControlId id>
    auto *control() const
    {
        constexpr std::size_t index = std::size_t(id);
        return static_cast<typename WidgetFor<design::controls[index].kind>::type *>(m_controls[index]);
    }

    void connectControls();
    void setHideGroupVisible(bool visible);
    void setNumberSize(double pointSize);
    // The link's share of eventFilter; true for an event that goes no further.
    bool linkMouseEvent(const QEvent &event);

    // Where the window stands and how it changes size (full_screen.cpp).
    void moveToScreenCentre();
    QMargins frameMargins() const;
    QRect savedOuterGeometry() const;
    void setOuterGeometry(QPoint outerTopLeft, QSize inner);
    QSize innerSizeCovering(QSize outer, QMargins frame) const;
    void requestWindowState();
    void layOutForAwaitedSize();
    void layOutForNewSize();
    // Records the inner size the tagged controls are laid out for, which Stick measures from.
    void recordLaidOutSize();

    // The keys (keys.cpp, whose opening comment lists every key of the window).
    void setupKeys();
    void setupFocusOrder();
    // F2 and F3 act whatever modifiers are held, so no shift state comes in.
    void Form_KeyDown(qint16 keyCode);

    void Form_Load();
    void Form_MouseMove();
    void cmdRun_Click();
    void CmdFullScreen_Click();
    void cmdExit_Click();
    void lblMavo_Click();
    void lblMavo_MouseMove();

    Runtime &m_runtime;
    Game m_game;
    StagePicture m_stagePicture{*this};
    // False until the first frame, after which its work is queued (first_frame.h).
    bool m_isPastFirstFrame = false;
    DesignControls m_controls{};

    bool m_isFullScreen = false;
    // The inner size a switch asked the compositor for, until the window has it.
    std::optional<QSize> m_awaitedSize;
    // The last size given in the normal state against which the window asked again for its own.
    std::optional<QSize> m_sizeAskedAgainst;
    // The window's outer geometry at load, in twips. Kept in 32 bits: on a large
    // desktop a centred window can stand beyond 32767 twips (2184 pixels).
    int m_savedWidth = 0;
    int m_savedHeight = 0;
    int m_savedTop = 0;
    int m_savedLeft = 0;
    // The frame around the inner area when the geometry was captured; before the
    // window is first shown a window manager has not framed it yet.
    QMargins m_savedFrame;
    // Set once the program ends without asking anyone: nothing asks or writes after the end's try.
    bool m_isEnding = false;
    // The part of the list a failed write left in a log, for the retry to finish.
    std::optional<LineLeftInLog> m_lineLeftInLog;
    // The inner size the tagged controls were last laid out for, in twips.
    float m_savedScaleWidth = 0;
    float m_savedScaleHeight = 0;
};

} // namespace quillmere
