// SPDX-License-Identifier: MIT

// Start-up to the first painted frame and peak resident memory of the program's
// window, beside two minimal windows of the same size shown by the same binary:
// a bare QWidget, which paints nothing, and a QLabel showing one line of text,
// which starts the font and text stack any window with words needs. The three
// run in turn, each in a fresh process; the figures are medians and the ratios
// window / reference. A second table times the window's start-up parts one by
// one, each in a fresh process, to show where the difference goes.
//
//   bench_startup [--rounds N]                 parent: runs the children, prints figures
//   bench_startup --child window|bare|text     child: shows one window, reports, exits
//   bench_startup --child part:NAME            child: does one start-up part, reports
//   bench_startup --child switch [WAIT_MS]     child: F3 after the first frame (or WAIT_MS
//                                              later), reports the switch
//   bench_startup --child switch-floor [WAIT_MS]
//                                              child: a one-word QLabel of the window's size
//                                              grown to its screen as F3 grows the window
//
// The platform is the environment's QT_QPA_PLATFORM, offscreen when unset.
#include "app/command_line.h"
#include "app/gui_start.h"
#include "measure.h"
#include "stage/design.h"
#include "stage/ico_icon_engine.h"
#include "stage/picture_corner.h"
#include "stage/twips.h"
#include "window/qt_runtime.h"
#include "window/quillmere_window.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

using namespace quillmere::bench;

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// A child's report: "name=value" pairs on one line, times on CLOCK_MONOTONIC.
void report(const char *name, long long value)
{
    std::printf("%s=%lld ", name, value);
}

// Runs a queued call once the watched widget next paints a frame of its whole
// area: its paint event, its children's and the flush all finish before a
// queued call runs. A control repainting alone does not count.
class NextFrame : public QObject
{
public:
    explicit NextFrame(QWidget &watched)
        : m_watched(watched)
    {
        watched.installEventFilter(this);
    }

    void then(std::function<void()> next) { m_next = std::move(next); }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_next && static_cast<QPaintEvent *>(event)->rect() == m_watched.rect())
            QTimer::singleShot(0, this, std::exchange(m_next, nullptr));
        return false;
    }

private:
    QWidget &m_watched;
    std::function<void()> m_next;
};

void reportFirstFrame()
{
    report("frame", monotonicNanoseconds());
    report("peak", peakResidentKiB());
    report("faults", pageFaults());
    std::printf("\n");
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

enum class Shown { Window, Bare, Text };
constexpr std::array<const char *, 3> shownNames{"window", "bare", "text"};

int windowChild(int argc, char **argv, Shown shown)
{
    report("main", monotonicNanoseconds());
    // The window as src/main.cpp starts it; the others as any Qt program does.
    const std::unique_ptr<QApplication> app = shown == Shown::Window
        ? quillmere::startGui(argc, argv, quillmere::CommandLine{})
        : std::make_unique<QApplication>(argc, argv);
    report("app", monotonicNanoseconds());
    std::unique_ptr<quillmere::QtRuntime> runtime;
    std::unique_ptr<QWidget> window;
    if (shown == Shown::Window) {
        runtime = std::make_unique<quillmere::QtRuntime>();
        window = std::make_unique<quillmere::Quillmere>(*runtime);
    } else {
        window = shown == Shown::Text ? std::make_unique<QLabel>(QStringLiteral("Quillmere"))
                                      : std::make_unique<QWidget>();
        window->resize(quillmere::twips::toPixels(quillmere::design::innerWidth),
                       quillmere::twips::toPixels(quillmere::design::innerHeight));
    }
    report("built", monotonicNanoseconds());
    NextFrame frame(*window);
    frame.then(reportFirstFrame);
    window->show();
    return app->exec();
}

// The first switch to full screen: F3 pressed once the window's first frame is
// on screen, or `wait` ms later, when the window has had time to decode full
// screen's part of the picture ahead; to the first frame of the whole screen;
// then the same frame once more, to tell the switch's own work from the repaint.
// Peak memory is reported at the first frame and just before F3. The floor is a
// one-word QLabel of the window's size given its screen's size and place as the
// window's switch gives them: what any window pays the platform to grow so.
int switchChild(int argc, char **argv, int wait, bool floor)
{
    QApplication app(argc, argv);
    quillmere::QtRuntime runtime;
    std::unique_ptr<QWidget> window;
    if (floor) {
        window = std::make_unique<QLabel>(QStringLiteral("Quillmere"));
        window->setFixedSize(quillmere::twips::toPixels(quillmere::design::innerWidth),
                             quillmere::twips::toPixels(quillmere::design::innerHeight));
    } else {
        window = std::make_unique<quillmere::Quillmere>(runtime);
    }
    const QSize atStart = window->size();
    NextFrame frame(*window);
    long long pressed = 0;
    std::function<void()> awaitFullScreen;
    awaitFullScreen = [&] {
        if (window->size() == atStart) {
            frame.then(awaitFullScreen); // not switched yet
            return;
        }
        report("switch", monotonicNanoseconds() - pressed);
        report("width", window->width());
        report("height", window->height());
        const long long updated = monotonicNanoseconds();
        window->update();
        frame.then([updated] {
            report("repaint", monotonicNanoseconds() - updated);
            std::printf("\n");
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    };
    const auto pressF3 = [&] {
        report("held", peakResidentKiB());
        pressed = monotonicNanoseconds();
        if (floor) {
            const QRect screen = runtime.screenGeometry(*window);
            window->setFixedSize(screen.size());
            window->move(screen.topLeft());
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QCoreApplication::sendEvent(window->focusWidget(), &press);
        }
        frame.then(awaitFullScreen);
    };
    frame.then([&] {
        report("first", peakResidentKiB());
        if (wait > 0)
            QTimer::singleShot(wait, pressF3);
        else
            pressF3();
    });
    window->show();
    return app.exec();
}

// The parts of the window's start-up that a bare widget does not have.
struct Part
{
    const char *name;
    const char *what;
    void (*run)();
    void (*before)() = [] {}; // done first, not counted
};

// One word measured in a font: its face loaded and its glyphs shaped.
void measureWord(const QFont &font)
{
    QFontMetricsF(font).horizontalAdvance(QStringLiteral("Quillmere"));
}

QFont faceOf(const QString &family, double pointSize, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

const std::array<Part, 6> parts{{
    {"picture", "stage picture, whole (QPixmap of the JPEG)",
     [] { QPixmap picture(QStringLiteral(":/background.jpg")); }},
    {"picture-window", "stage picture, the window's part (compiled in)",
     [] { QPixmap picture = QPixmap::fromImage(quillmere::compiledPictureCorner()); }},
    {"icon", "window icon, all ten images (QIcon of .ico)", [] { QIcon icon(QStringLiteral(":/quillmere.ico")); }},
    {"icon-title-bar", "window icon, title bar's 16 and 32 px only",
     [] {
         const QIcon icon(new quillmere::IcoIconEngine(QStringLiteral(":/quillmere.ico"), 32));
         icon.pixmap(16);
         icon.pixmap(32);
     }},
    {"fonts", "first text measured (font database)",
     [] { QFontMetrics(QFont(QStringLiteral("Arial"))).horizontalAdvance(QStringLiteral("0123456789")); }},
    // The faces the design's first frame shows beyond the application's own,
    // as the window finds them where Liberation stands in for its families.
    {"faces", "four more design faces, a word each",
     [] {
         QFont windowFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
         windowFont.setPointSizeF(quillmere::design::fontPointSize);
         measureWord(windowFont);
         measureWord(faceOf(QStringLiteral("Liberation Sans"), quillmere::design::fontPointSize, false, false));
         measureWord(faceOf(QStringLiteral("Liberation Sans"), 12, true, true));
         measureWord(
             faceOf(QStringLiteral("Liberation Sans Narrow"), quillmere::design::restingNumberSize, true, true));
     },
     [] { measureWord(QFont()); }},
}};

int partChild(int argc, char **argv, std::string_view name)
{
    QApplication app(argc, argv);
    for (const Part &part : parts) {
        if (name != part.name)
            continue;
        part.before();
        const long before = peakResidentKiB();
        const long long start = monotonicNanoseconds();
        part.run();
        report("took", monotonicNanoseconds() - start);
        report("grew", peakResidentKiB() - before);
        std::printf("\n");
        return 0;
    }
    return 1;
}

// Starts one child, with an argument after its kind if given, and returns its
// report, or nothing; *spawned is the monotonic time just before the spawn.
std::string runChild(const char *self, const char *kind, long long *spawned, const char *argument = nullptr)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char *childArgv[] = {const_cast<char *>(self), const_cast<char *>("--child"), const_cast<char *>(kind),
                         const_cast<char *>(argument), nullptr};

    *spawned = monotonicNanoseconds();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, self, &actions, nullptr, childArgv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        return {};
    }
    std::string output;
    char buffer[512];
    for (;;) {
        const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
        if (got > 0)
            output.append(buffer, std::size_t(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : std::string();
}

long long field(const std::string &output, const char *name)
{
    const std::string key = std::string(name) + "=";
    const std::size_t at = output.find(key);
    return at == std::string::npos ? -1 : std::atoll(output.c_str() + at + key.size());
}

struct Phases
{
    // One entry a round, so that the i-th entries of two windows' phases ran
    // side by side. ms; peak in MiB; faults up to the first frame.
    std::vector<double> load, app, build, show, total, own, peak, faults;

    bool add(const std::string &output, long long spawned)
    {
        const long long main = field(output, "main"), made = field(output, "app"), built = field(output, "built"),
                        frame = field(output, "frame"), peakKiB = field(output, "peak"),
                        faultCount = field(output, "faults");
        if (main < 0 || made < 0 || built < 0 || frame < 0 || peakKiB < 0 || faultCount < 0)
            return false;
        load.push_back(double(main - spawned) / 1e6);
        app.push_back(double(made - main) / 1e6);
        build.push_back(double(built - made) / 1e6);
        show.push_back(double(frame - built) / 1e6);
        total.push_back(double(frame - spawned) / 1e6);
        own.push_back(double(frame - main) / 1e6);
        peak.push_back(double(peakKiB) / 1024.0);
        faults.push_back(double(faultCount));
        return true;
    }

    // The rounds' ratios: a round's windows ran one after another, so what slows
    // the machine for a while slows both.
    static std::vector<double> ratios(const std::vector<double> &of, const std::vector<double> &to)
    {
        std::vector<double> each;
        for (std::size_t i = 0; i < std::min(of.size(), to.size()); ++i)
            each.push_back(of[i] / to[i]);
        return each;
    }

    static double medianRatio(const std::vector<double> &of, const std::vector<double> &to)
    {
        return median(ratios(of, to));
    }

    void print(const char *name) const
    {
        std::printf("%-28s %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.0f\n", name, median(load), median(app), median(build),
                    median(show), median(total), median(peak), median(faults));
    }
};

int parent(const char *self, int rounds)
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    std::array<Phases, shownNames.size()> phases;
    Phases &program = phases[std::size_t(Shown::Window)];
    long long spawned = 0;
    // The first round warms the file cache and is not counted; then each round
    // starts one later in the order, so none always finds the caches warmer.
    for (int round = -1; round < rounds; ++round) {
        for (std::size_t turn = 0; turn < shownNames.size(); ++turn) {
            const std::size_t shown = (std::size_t(round + 1) + turn) % shownNames.size();
            const std::string output = runChild(self, shownNames[shown], &spawned);
            if (round >= 0 && !phases[shown].add(output, spawned)) {
                std::fprintf(stderr, "bench_startup: a child did not report its first frame\n");
                return 1;
            }
        }
    }

    std::printf("Start-up to the first painted frame and peak resident memory, platform %s,\n"
                "%d rounds, each window in a fresh process, the three in turn; medians\n",
                platform ? platform : "(default)", rounds);
    std::printf("%-28s %9s %9s %9s %9s %9s %9s %9s\n", "", "load/ms", "QApp/ms", "build/ms", "show/ms", "total/ms",
                "peak/MiB", "faults");
    program.print("program window (QtRuntime)");
    phases[std::size_t(Shown::Bare)].print("bare QWidget, same size");
    phases[std::size_t(Shown::Text)].print("QLabel, one line of text");
    for (const Shown reference : {Shown::Bare, Shown::Text}) {
        const Phases &base = phases[std::size_t(reference)];
        std::printf("ratio window / %-13s %49.2f %9.2f\n", shownNames[std::size_t(reference)],
                    Phases::medianRatio(program.total, base.total), Phases::medianRatio(program.peak, base.peak));
    }
    const Phases &text = phases[std::size_t(Shown::Text)];
    std::printf("main() to the first frame, window / text: %.1f / %.1f ms = %.2f\n", median(program.own),
                median(text.own), Phases::medianRatio(program.own, text.own));
    const auto [low, high] = medianInterval(Phases::ratios(program.total, text.total));
    std::printf("95%% confidence interval of the time ratio window / text: %.2f-%.2f\n", low, high);
    std::printf("(load: spawn to main(), the same binary for all three; build: the window's constructor;\n"
                " show: show() to the first frame painted; faults: page faults up to that frame, all threads;\n"
                " ratios: medians of each round's ratio)\n");

    std::printf("\nStart-up parts, each alone in a fresh process after QApplication; medians of %d\n", rounds);
    std::printf("%-46s %9s %12s\n", "", "time/ms", "peak +MiB");
    for (const Part &part : parts) {
        std::vector<double> took, grew;
        for (int round = 0; round < rounds; ++round) {
            const std::string output = runChild(self, (std::string("part:") + part.name).c_str(), &spawned);
            if (field(output, "took") < 0)
                return 1;
            took.push_back(double(field(output, "took")) / 1e6);
            grew.push_back(double(field(output, "grew")) / 1024.0);
        }
        std::printf("%-46s %9.1f %12.1f\n", part.what, median(took), median(grew));
    }

    // At once, before the thread that decodes full screen's part starts; 5 ms
    // later, while it decodes; a second later, when it is done; then the
    // platform's own share, a one-word label grown alike a second after its
    // first frame.
    for (const char *wait : {"0", "5", "1000", "floor"}) {
        const bool floor = std::strcmp(wait, "floor") == 0;
        std::vector<double> switched, repainted, beyond, first, held;
        QSize screen;
        for (int round = 0; round < rounds; ++round) {
            const std::string output = floor ? runChild(self, "switch-floor", &spawned, "1000")
                                             : runChild(self, "switch", &spawned, wait);
            if (field(output, "repaint") < 0) {
                std::fprintf(stderr, "bench_startup: the full-screen switch did not report\n");
                return 1;
            }
            switched.push_back(double(field(output, "switch")) / 1e6);
            repainted.push_back(double(field(output, "repaint")) / 1e6);
            beyond.push_back(switched.back() - repainted.back());
            first.push_back(double(field(output, "first")) / 1024.0);
            held.push_back(double(field(output, "held")) / 1024.0);
            screen = QSize(int(field(output, "width")), int(field(output, "height")));
        }
        if (floor)
            std::printf("\nA one-word QLabel of the window's size grown to its screen (%dx%d) as F3 grows\n"
                        "the window, 1000 ms after its first frame, each in a fresh process; medians of %d\n",
                        screen.width(), screen.height(), rounds);
        else
            std::printf("\nFirst switch to full screen (%dx%d), F3 %s ms after the first frame, each in a\n"
                        "fresh process; medians of %d\n",
                        screen.width(), screen.height(), wait, rounds);
        std::printf("%-46s %9.1f\n", "F3 to the first frame at the new size, ms", median(switched));
        std::printf("%-46s %9.1f\n", "the same frame repainted, ms", median(repainted));
        std::printf("%-46s %9.1f\n", "the switch beyond its repaint, ms", median(beyond));
        std::printf("%-46s %9.1f\n", "peak memory at the first frame, MiB", median(first));
        std::printf("%-46s %9.1f\n", "peak memory when F3 is pressed, MiB", median(held));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();

    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const std::string_view kind = argv[2];
        if (kind.substr(0, 5) == "part:")
            return partChild(argc, argv, kind.substr(5));
        if (kind == "switch")
            return switchChild(argc, argv, argc >= 4 ? std::atoi(argv[3]) : 0, false);
        if (kind == "switch-floor")
            return switchChild(argc, argv, argc >= 4 ? std::atoi(argv[3]) : 0, true);
        for (std::size_t shown = 0; shown < shownNames.size(); ++shown) {
            if (kind == shownNames[shown])
                return windowChild(argc, argv, Shown(shown));
        }
        return 1;
    }

    int rounds = 11;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    // The children are this very program.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';
    return parent(self, rounds);
}
