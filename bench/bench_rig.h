// SPDX-License-Identifier: MIT

#pragma once

// What the window benchmarks share: the tests' window rig, whose message boxes
// never block, drawing with the program's own generator when asked.

#include "draw/clock_seeded_random.h"
#include "measure.h"
#include "window_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <string_view>

namespace quillmere::bench {

// Which generator the window's draws use: the fake runtime's scripted one
// (cheap, so the figures are the window's own) or the program's.
enum class Generator { Scripted, Clock };

inline const char *generatorName(Generator generator)
{
    return generator == Generator::Clock ? "ClockSeededRandom" : "FakeRuntime's ScriptedRandom";
}

// "--clock" on the command line asks for the program's generator.
inline Generator generatorFromArguments(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--clock")
            return Generator::Clock;
    }
    return Generator::Scripted;
}

// The program's own generator, for a rig whose draws pick with it; a base of
// the rig, so that it exists before the window that draws with it.
struct ClockGenerator
{
    ClockSeededRandom clock;
};

// A shown window with its game log in a temporary folder.
struct Rig : ClockGenerator, testing::WindowRig
{
    explicit Rig(Generator generator)
        : testing::WindowRig(QSize(1920, 1080), generator == Generator::Clock ? &clock : nullptr)
    {
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
    }

    template<typename T = QWidget>
    T *control(const char16_t *name) const
    {
        return testing::WindowRig::control<T>(QString::fromUtf16(name));
    }

    // F2 as the keyboard delivers it: to the control with the focus.
    void pressF2() const
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }

    // Runs what the press left queued, the repaint among it.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    QString drawnList() const { return control<QLabel>(u"lblDrawn")->text(); }
};

inline double nowMicroseconds()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace quillmere::bench
