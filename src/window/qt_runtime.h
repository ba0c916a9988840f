// SPDX-License-Identifier: MIT

#pragma once

#include "draw/clock_seeded_random.h"
#include "window/runtime.h"

namespace quillmere {

// Serves the window's requests through Qt's dialogs, screens and clock and the platform's folder
// and font calls; the one member it adds is the generator.
class QtRuntime final : public Runtime
{
public:
    void showCritical(QWidget *parent, const QString &text, const QString &title) override;
    void openWebAddress(const QUrl &address) override;
    std::filesystem::path programFolder() const override;
    QRect screenGeometry(const QWidget &window) const override;
    bool canPlaceWindows() const override;
    // Skips work when the fonts are no longer loading, but awaits them either way.
    void whileFontsLoad(const std::function<void()> &work) override;
    // Lends out the one generator, so callers share its sequence and must not outlive this object.
    UnitRandom &random() override { return m_random; }
    std::filesystem::path dataFolder() const override;
    FailedLogWriteChoice askAfterFailedLogWrite(QWidget *parent, const QString &text, const QString &title,
                                                bool offerEnding) override;
    QString chooseLogFile(QWidget *parent, const QString &suggested) override;
    QTime currentTime() const override;
    QDate currentDate() const override;

private:
    ClockSeededRandom m_random;
};

} // namespace quillmere
