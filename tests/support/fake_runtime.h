#pragma once

#include "runtime.h"
#include "scripted_random.h"

#include <QUrl>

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
    };

    void showCritical(QWidget *, const QString &text, const QString &title) override
    {
        messages.push_back({text, title});
        if (onMessage)
            onMessage();
    }
    void openWebAddress(const QUrl &address) override { openedAddresses.push_back(address); }
    QString programFolder() const override { return folder; }
    QRect screenGeometry(const QWidget &) const override { return screen; }
    bool canPlaceWindows() const override { return placesWindows; }
    UnitRandom &random() override { return *drawsWith; }
    QTime currentTime() const override { return time; }
    QDate currentDate() const override { return date; }

    std::vector<Message> messages;
    std::function<void()> onMessage; // runs while the box would be up
    std::vector<QUrl> openedAddresses;
    QString folder;
    QRect screen{0, 0, 1920, 1080};
    bool placesWindows = true;
    QTime time{10, 15, 32};
    QDate date{2013, 7, 9};
    ScriptedRandom generator;
    UnitRandom *drawsWith = &generator;
};

} // namespace quillmere::testing
