#pragma once

#include "game_log.h"

#include <QRect>
#include <QString>

class QUrl;
class QWidget;

namespace quillmere {

class UnitRandom;

// What the window asks of its surroundings beyond plain widgets: the parts that
// tests replace or that differ by platform. QtRuntime is the program's own.
class Runtime : public LogClock
{
public:
    // A modal box with the critical icon and one OK button; returns once dismissed.
    virtual void showCritical(QWidget *parent, const QString &text, const QString &title) = 0;
    // Hands a web address to whatever opens web pages for the user; the result is not reported.
    virtual void openWebAddress(const QUrl &address) = 0;
    // The folder that holds the program's executable.
    virtual QString programFolder() const = 0;
    // The whole area of the screen the window stands on, in logical pixels on the
    // desktop: a second screen such as a projector has an origin of its own.
    virtual QRect screenGeometry(const QWidget &window) const = 0;
    // Whether the platform lets the program place and size its own window. A
    // Wayland compositor does both itself, whatever the program asks.
    virtual bool canPlaceWindows() const = 0;
    // The generator the draws pick with.
    virtual UnitRandom &random() = 0;
};

} // namespace quillmere
