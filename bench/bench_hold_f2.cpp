// SPDX-License-Identifier: MIT

// Holding F2 through a whole 1,000-prize game (tickets 1..1001): key presses
// arrive at keyboard auto-repeat rate, posted to the control with the focus as
// the platform would deliver them, and the event loop handles them and repaints
// in between. Prints the time spent handling and repainting, how far behind the
// window falls, and the queue left when the last press arrives.
//
//   bench_hold_f2 [--interval-ms N] [--clock]     (default 30 ms: 33 per second)
#include "bench_rig.h"

#include <QTimer>

#include <cstring>
#include <deque>

using namespace quillmere;
using namespace quillmere::bench;

namespace {

constexpr int prizes = 1000;
constexpr int presses = prizes + 1; // the last one closes and logs the game

// Times the delivery of F2 presses and of the window's repaints.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    std::deque<double> postedAt;  // F2 presses posted, not yet handled
    std::vector<double> handling; // per press, us
    std::vector<double> waited;   // per press, from post to handling, us
    std::vector<double> repaints; // per repaint, us
    int handled = 0;
    QWidget *window = nullptr;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool isF2 = event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2;
        const bool isRepaint = event->type() == QEvent::UpdateRequest && receiver == window;
        if (!isF2 && !isRepaint)
            return QApplication::notify(receiver, event);
        const double start = nowMicroseconds();
        if (isF2 && !postedAt.empty()) {
            waited.push_back(start - postedAt.front());
            postedAt.pop_front();
        }
        const bool result = QApplication::notify(receiver, event);
        const double took = nowMicroseconds() - start;
        if (isF2) {
            handling.push_back(took);
            ++handled;
        } else {
            repaints.push_back(took);
        }
        return result;
    }
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

double sum(const std::vector<double> &values)
{
    double total = 0;
    for (const double v : values)
        total += v;
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();
    TimingApplication app(argc, argv);
    int intervalMs = 30;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--interval-ms") == 0)
            intervalMs = std::max(1, std::atoi(argv[i + 1]));
    }
    const Generator generator = generatorFromArguments(argc, argv);

    Rig rig(generator);
    app.window = rig.window.get();
    rig.enter({.first = QString::number(1), .last = QString::number(prizes + 1), .prizes = QString::number(prizes)});
    Rig::settle();

    int posted = 0;
    int queuedAtLast = 0;
    int mostQueued = 0;
    double lastHandling = 0; // the closing press
    QTimer repeat;
    repeat.setTimerType(Qt::PreciseTimer);
    repeat.setInterval(intervalMs);
    const double start = nowMicroseconds();
    QObject::connect(&repeat, &QTimer::timeout, &app, [&] {
        const int queued = posted - app.handled;
        mostQueued = std::max(mostQueued, queued);
        if (posted == presses - 1)
            queuedAtLast = queued;
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : rig.window.get();
        app.postedAt.push_back(nowMicroseconds());
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true));
        QCoreApplication::postEvent(target,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier, QString(), true));
        if (++posted == presses)
            repeat.stop();
    });
    repeat.start();
    while (app.handled < presses)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Rig::settle();
    const double wall = nowMicroseconds() - start;
    lastHandling = app.handling.back();

    const bool closed = rig.window->game().gameClosed();
    std::vector<double> draws(app.handling.begin(), app.handling.end() - 1);
    std::printf("Holding F2 through a %d-prize game (tickets 1..%d), %d presses posted every %d ms\n"
                "(%.1f per second), platform %s, generator %s\n",
                prizes, prizes + 1, presses, intervalMs, 1000.0 / intervalMs,
                qPrintable(QGuiApplication::platformName()), generatorName(generator));
    std::printf("  press handling, all %d presses:     %10.1f ms in all (the key-repeat budget: %d ms)\n", presses,
                sum(app.handling) / 1000, presses * intervalMs);
    std::printf("  repaints, %zu of them:             %10.1f ms in all\n", app.repaints.size(),
                sum(app.repaints) / 1000);
    std::printf("  a drawing press: median %.1f us, p99 %.1f us, max %.1f us\n", percentile(draws, 0.5),
                percentile(draws, 0.99), percentile(draws, 1.0));
    std::printf("  a repaint:       median %.1f us, p99 %.1f us, max %.1f us\n", percentile(app.repaints, 0.5),
                percentile(app.repaints, 0.99), percentile(app.repaints, 1.0));
    std::printf("  the closing press (logs the game, flushed to disk): %.1f ms\n", lastHandling / 1000);
    std::printf("  wait from post to handling: median %.1f us, max %.1f us\n", percentile(app.waited, 0.5),
                percentile(app.waited, 1.0));
    std::printf("  presses still queued when the last was posted: %d (most ever queued: %d)\n", queuedAtLast,
                mostQueued);
    std::printf("  wall time %.2f s; game %s\n", wall / 1e6, closed ? "closed and logged" : "NOT CLOSED");
    return closed ? 0 : 1;
}
