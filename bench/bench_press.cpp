// SPDX-License-Identifier: MIT

// One GO press in the real window, handler and repaint, at several points of the
// largest game (tickets 1..32767, 32766 prizes). Each round plays a whole game on
// a fresh window and times only the presses at the chosen draws; the other draws
// are played outside the timed part, and all that is queued runs before a timed press.
//
//   bench_press [--rounds N] [--clock]
#include "bench_rig.h"
#include "stage/design_label.h"

#include <QPushButton>

#include <array>
#include <cstring>
#include <map>

using namespace quillmere;
using namespace quillmere::bench;

namespace {

constexpr int firstTicket = 1;
constexpr int lastTicket = 32767;
constexpr int prizeCount = 32766;
constexpr std::array<int, 4> timedDraws{10, 1'000, 10'000, 32'766};

// Adds up, while asked to, the time each widget spends in its paint events.
class PaintTimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool timing = false;
    std::map<QObject *, double> painting; // us

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!timing || event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        const double start = nowMicroseconds();
        const bool result = QApplication::notify(receiver, event);
        painting[receiver] += nowMicroseconds() - start;
        return result;
    }
};

struct Samples
{
    std::vector<double> press;   // handler and repaint
    std::vector<double> handler; // the key event's handling alone
    std::vector<double> repaint; // the queued repaint after it
    // Parts of the repaint: the window's own surface, the big number, the list, the rest.
    std::vector<double> surface, number, list, rest;
};

int roundsFromArguments(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return 15;
}

} // namespace

int main(int argc, char **argv)
{
    useOffscreenByDefault();
    PaintTimingApplication app(argc, argv);
    const int rounds = roundsFromArguments(argc, argv);
    const Generator generator = generatorFromArguments(argc, argv);

    std::array<Samples, timedDraws.size()> samples;
    bool everyTimedPressDrewAndRepainted = true;
    const double benchStart = nowMicroseconds();

    for (int round = 0; round < rounds; ++round) {
        Rig rig(generator);
        QWidget *const number = rig.control(u"lblCurrentNumber");
        QWidget *const list = rig.control(u"lblDrawn");
        rig.enter({.first = QString::number(firstTicket),
                   .last = QString::number(lastTicket),
                   .prizes = QString::number(prizeCount)});
        Rig::settle();

        std::size_t next = 0;
        for (int draw = 1; draw <= prizeCount; ++draw) {
            if (next < timedDraws.size() && draw == timedDraws[next]) {
                Rig::settle();
                app.painting.clear();
                app.timing = true;
                const double start = nowMicroseconds();
                rig.pressF2();
                const double handled = nowMicroseconds();
                Rig::settle();
                const double painted = nowMicroseconds();
                app.timing = false;

                Samples &s = samples[next++];
                s.press.push_back(painted - start);
                s.handler.push_back(handled - start);
                s.repaint.push_back(painted - handled);
                double rest = 0;
                for (const auto &[widget, took] : app.painting) {
                    if (widget != rig.window.get() && widget != number && widget != list)
                        rest += took;
                }
                s.surface.push_back(app.painting[rig.window.get()]);
                s.number.push_back(app.painting[number]);
                s.list.push_back(app.painting[list]);
                s.rest.push_back(rest);
                everyTimedPressDrewAndRepainted = everyTimedPressDrewAndRepainted && app.painting.count(list) > 0
                    && rig.control<QPushButton>(u"cmdRun")->text() == QString::number(draw);
            } else {
                rig.pressF2();
                if (draw % 64 == 0) // repainting after every untimed press only costs time
                    Rig::settle();
            }
        }
        // The game is left open: closing it would time the disk, not the window.
        if (round == 0)
            std::printf("(the drawn list at the last draw: %lld characters, of which lblDrawn lays out %lld)\n",
                        static_cast<long long>(rig.drawnList().size()),
                        static_cast<long long>(rig.control<DesignLabel>(u"lblDrawn")->paintedText().size()));
    }

    std::printf("\nGO press (F2 to the focused control, then the queued repaint) in the window,\n"
                "platform %s, tickets %d..%d with %d prizes, generator %s, %d rounds\n",
                qPrintable(QGuiApplication::platformName()), firstTicket, lastTicket, prizeCount,
                generatorName(generator), rounds);
    std::printf("%-8s %18s %14s %14s %22s\n", "draw k", "press median/us", "handler/us", "repaint/us",
                "press min..max/us");
    for (std::size_t i = 0; i < timedDraws.size(); ++i) {
        const Samples &s = samples[i];
        std::printf("%-8d %18.1f %14.1f %14.1f %10.1f..%-10.1f\n", timedDraws[i], median(s.press), median(s.handler),
                    median(s.repaint), *std::min_element(s.press.begin(), s.press.end()),
                    *std::max_element(s.press.begin(), s.press.end()));
    }
    std::printf("\nthe repaint's paint events, medians/us: window surface (picture), lblCurrentNumber,\n"
                "lblDrawn, the other controls the dirty area touches\n");
    std::printf("%-8s %14s %14s %14s %14s\n", "draw k", "surface", "number", "list", "others");
    for (std::size_t i = 0; i < timedDraws.size(); ++i) {
        const Samples &s = samples[i];
        std::printf("%-8d %14.1f %14.1f %14.1f %14.1f\n", timedDraws[i], median(s.surface), median(s.number),
                    median(s.list), median(s.rest));
    }
    std::printf("\n");
    const double first = median(samples.front().press);
    const double last = median(samples.back().press);
    std::printf("press at draw %d / press at draw %d (medians): %.2f\n", timedDraws.back(), timedDraws.front(),
                last / first);
    if (!everyTimedPressDrewAndRepainted)
        std::printf("WARNING: a timed press did not draw its prize, or ended before the list was repainted\n");
    std::printf("peak resident memory of this process: %.1f MiB; %.1f s in all\n", double(peakResidentKiB()) / 1024.0,
                (nowMicroseconds() - benchStart) / 1e6);
    return 0;
}
