#pragma once

// What the window benchmarks share: a runtime whose message boxes never block
// but whose draws use the program's own generator, and a window set up for a game.

#include "clock_seeded_random.h"
#include "fake_runtime.h"
#include "quillmere_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

#include <sys/resource.h>

namespace quillmere::bench {

// A testing::FakeRuntime for everything the window asks but the generator,
// which is the program's own: a pick costs what it costs on stage.
class StageRuntime final : public Runtime
{
public:
    explicit StageRuntime(testing::FakeRuntime &fake)
        : m_fake(fake)
    {
    }

    void showCritical(QWidget *parent, const QString &text, const QString &title) override
    {
        m_fake.showCritical(parent, text, title);
    }
    void openWebAddress(const QUrl &address) override { m_fake.openWebAddress(address); }
    QString programFolder() const override { return m_fake.programFolder(); }
    QSize screenSize(const QWidget &window) const override { return m_fake.screenSize(window); }
    UnitRandom &random() override { return m_generator; }
    QTime currentTime() const override { return m_fake.currentTime(); }
    QDate currentDate() const override { return m_fake.currentDate(); }

private:
    testing::FakeRuntime &m_fake;
    ClockSeededRandom m_generator;
};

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

// Offscreen unless the caller asked for a platform.
inline void useOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A shown window with its game log in a temporary folder.
struct Rig
{
    QTemporaryDir folder;
    testing::FakeRuntime fake;
    StageRuntime stage{fake};
    std::unique_ptr<Quillmere> window;

    explicit Rig(Generator generator)
    {
        fake.folder = folder.path();
        if (generator == Generator::Clock)
            window = std::make_unique<Quillmere>(stage);
        else
            window = std::make_unique<Quillmere>(fake);
        window->show();
        QElapsedTimer waited;
        waited.start();
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
    }

    template<typename T = QWidget>
    T *control(const char16_t *name) const
    {
        return window->findChild<T *>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly);
    }

    void enter(int first, int last, int prizes) const
    {
        control<QLineEdit>(u"txtFirst")->setText(QString::number(first));
        control<QLineEdit>(u"txtLast")->setText(QString::number(last));
        control<QLineEdit>(u"txtPrizes")->setText(QString::number(prizes));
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

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double nowMicroseconds()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The process's peak resident set so far, in MiB.
inline double peakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

} // namespace quillmere::bench
