// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace quillmere::e2e {

// How long anything the program is asked to do may take to show. Generous:
// CI runs these next to other test executables on two cores.
inline constexpr int patience = 20000;

// The window's inner size at design, in pixels.
inline constexpr QSize designSize{522, 381};

// Control rectangles at design size, in pixels of the window, from the
// design's twips (15 to a pixel).
constexpr QRect fromTwips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}
namespace at {
inline constexpr QRect fullButton = fromTwips(0, 0, 855, 225);
inline constexpr QRect goButton = fromTwips(6615, 5355, 570, 300);
inline constexpr QRect exitButton = fromTwips(7245, 5355, 570, 300);
inline constexpr QRect prizes = fromTwips(6870, 105, 645, 285);
inline constexpr QRect firstTicket = fromTwips(6870, 540, 645, 285);
inline constexpr QRect lastTicket = fromTwips(6870, 990, 645, 285);
inline constexpr QRect link = fromTwips(2835, 5355, 2430, 330);
inline constexpr QRect bigNumber = fromTwips(735, 0, 6330, 3645);
// The right-hand part of the three entry boxes, beyond the big number's label:
// picture when the entries are hidden, boxes when they show.
inline constexpr QRect entryStrip = QRect(472, 7, 28, 78);
// Window surface that no control covers at design size or in full screen.
inline constexpr QRect bareSurface = QRect(60, 250, 200, 40);
} // namespace at

// Runs a command-line tool to its end and gives its output; nullopt, after a
// warning unless quiet, when it fails (a search that finds nothing fails too)
// or has not ended within timeout milliseconds.
std::optional<QString> runTool(const QString &program, const QStringList &arguments, int timeout = patience,
                               bool quiet = false);

// The inside of a text box, clear of its frame and of the focus highlight.
QRect inside(QRect box);

// A program started where it stands rather than the built one: a Windows build
// under Wine, from where it was installed or unpacked.
struct ProgramInPlace
{
    QString command; // what is started, such as "wine"
    QStringList arguments;
    QString folder;                    // the program's own folder
    QProcessEnvironment environment{}; // added to the test's own
};

// The built program, copied into a folder of its own (where its Games.dat goes)
// and started on the test's X display with a working directory elsewhere.
// It is driven like an operator would drive it: xdotool gives its window the
// keyboard focus and sends real key presses and pointer moves through the X
// server. Every action returns false, after saying why, when it could not be done.
class RunningProgram
{
    Q_DISABLE_COPY_MOVE(RunningProgram)

public:
    // locale: what LC_ALL says, as on a user's desktop; scaleFactor: what
    // QT_SCALE_FACTOR says, none when empty.
    explicit RunningProgram(const QString &locale = QStringLiteral("en_US.UTF-8"),
                            const QString &scaleFactor = QString());
    // Windows programs take keys only in the active window, which a window
    // manager makes: this one is activated, not just given the focus.
    explicit RunningProgram(const ProgramInPlace &program);
    ~RunningProgram(); // ends the program if it still runs

    // Where the program and its game log live.
    QString folder() const { return m_inPlace ? m_inPlace->folder : m_programFolder.path(); }
    QString workingFolder() const { return m_workingFolder.path(); }
    QString logPath() const;
    QByteArray log() const; // empty when there is no log
    // What the stand-in web browser was asked to open, one address a line.
    QString openedAddresses() const;

    // Starts the program and waits until its window shows the picture.
    [[nodiscard]] bool start();

    // The window's inner rectangle on the screen: under a window manager, its
    // frame is not included.
    std::optional<QRect> geometry() const;
    QString windowTitle() const;
    // xdotool's id of the program's window.
    QString windowId() const { return m_window; }
    // The window's pixels as the screen shows them; null when it cannot be read.
    QImage grab() const;

    // Key sequences in xdotool's names ("F2", "shift+F2", "alt+x"), each pressed
    // and released, sent to the window with the keyboard focus given to it first.
    [[nodiscard]] bool press(const QString &keys, int times = 1);
    [[nodiscard]] bool hold(const QString &key);
    [[nodiscard]] bool release(const QString &key);
    // Pointer actions at a point in window coordinates.
    [[nodiscard]] bool moveTo(QPoint inWindow);
    [[nodiscard]] bool click(QPoint inWindow);
    // Clicks into a text box, selects all its text and types over it.
    [[nodiscard]] bool enter(QRect box, const QString &text);
    // Clicks into a text box and copies all its text: what the box holds (never
    // empty in these tests). The program handles its input in order, so once
    // the copy is seen every key and click sent before it has been handled.
    std::optional<QString> entryText(QRect box);

    // Whether the program shows a box titled exactly "ERROR".
    bool hasMessageBox() const;
    // Selects the box's text with the mouse and reads it back.
    std::optional<QString> messageBoxText();
    QImage grabMessageBox() const;
    // Presses key (xdotool's name) on the box, Enter unless told, and waits
    // until it has gone.
    [[nodiscard]] bool dismissMessageBox(const QString &key = QStringLiteral("Return"));
    // Types path over the file name in the program's file dialog titled title,
    // presses Enter and waits until the dialog has gone.
    [[nodiscard]] bool answerFileDialog(const QString &title, const QString &path);

    // Waits for the program to end by itself and says whether it ended normally.
    [[nodiscard]] bool waitForCleanExit();
    // Waits for the program to end by itself and gives its exit status; nullopt
    // when it crashed or still runs.
    std::optional<int> waitForExitCode();
    // Asks the program to end the way the system does, with a signal such as SIGTERM.
    [[nodiscard]] bool sendSignal(int signal);
    // Destroys the window outright, as another program can (xdotool windowclose).
    [[nodiscard]] bool destroyWindow();
    // All the program has written to its standard output and error so far.
    QByteArray output();
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    std::optional<QString> findWindow(const QString &title) const;
    std::optional<QRect> messageBoxGeometry() const;
    [[nodiscard]] bool focus(const QString &window) const;
    std::optional<QString> copiedOver(QClipboard::Mode mode, const QString &previous);

    QTemporaryDir m_programFolder;
    QTemporaryDir m_workingFolder;
    QTemporaryDir m_runtimeFolder; // XDG_RUNTIME_DIR, and the stand-in browser
    std::optional<ProgramInPlace> m_inPlace;
    QString m_locale;
    QString m_scaleFactor;
    QProcess m_process;
    QString m_window;    // xdotool's id of the main window
    QByteArray m_output; // what output() has read
    int m_copies = 0;
};

} // namespace quillmere::e2e
