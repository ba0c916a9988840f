// SPDX-License-Identifier: MIT

#pragma once

#include "fake_clock.h"
#include "scripted_random.h"
#include "window/runtime.h"

#include <QUrl>

#include <deque>
#include <functional>
#include <vector>

namespace quillmere::testing {

// Records what the window shows and opens instead of showing or opening it.
class FakeRuntime final : public Runtime
{
public:
    struct Message
    {
        QString text;
        QString title;
        bool offersEnding = false; // a failed write's box while the program ends
    };

    void showCritical(QWidget *, const QString &text, const QString &title) override
    {
        messages.push_back({text, title});
        if (onMessage)
            onMessage();
    }
    void openWebAddress(const QUrl &address) override { openedAddresses.push_back(address); }
    std::filesystem::path programFolder() const override { return folder; }
    QRect screenGeometry(const QWidget &) const override { return screen; }
    bool canPlaceWindows() const override { return placesWindows; }
    void whileFontsLoad(const std::function<void()> &work) override
    {
        if (loadingFonts)
            work();
    }
    UnitRandom &random() override { return *drawsWith; }
    std::filesystem::path dataFolder() const override { return data; }
    // Recorded in messages like showCritical; answers with the next of
    // failedWriteAnswers, then Cancel, so an unscripted box leaves the game waiting.
    FailedLogWriteChoice askAfterFailedLogWrite(QWidget *parent, const QString &text, const QString &title,
                                                bool offerEnding) override
    {
        showCritical(parent, text, title);
        messages.back().offersEnding = offerEnding;
        return takeFirst(failedWriteAnswers, FailedLogWriteChoice::Cancel);
    }
    QString chooseLogFile(QWidget *, const QString &suggested) override
    {
        suggestedLogFiles.push_back(suggested);
        return takeFirst(chosenLogFiles, QString());
    }
    QTime currentTime() const override { return time; }
    QDate currentDate() const override { return date; }

    std::vector<Message> messages;
    std::function<void()> onMessage; // runs while the box would be up
    std::vector<QUrl> openedAddresses;
    std::filesystem::path folder;
    std::filesystem::path data;
    std::deque<FailedLogWriteChoice> failedWriteAnswers;
    std::deque<QString> chosenLogFiles; // "" stands for a dialog the operator cancelled
    std::vector<QString> suggestedLogFiles;
    QRect screen{0, 0, 1920, 1080};
    bool placesWindows = true;
    bool loadingFonts = false;
    QTime time = fakeTime;
    QDate date = fakeDate;
    ScriptedRandom generator;
    UnitRandom *drawsWith = &generator;

private:
    template<typename T>
    static T takeFirst(std::deque<T> &answers, T otherwise)
    {
        if (answers.empty())
            return otherwise;
        T answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
};

} // namespace quillmere::testing
