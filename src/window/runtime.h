// SPDX-License-Identifier: MIT

#pragma once

#include "log/game_log.h"

#include <QRect>
#include <QString>

#include <filesystem>
#include <functional>

class QUrl;
class QWidget;

namespace quillmere {

class UnitRandom;

// The operator's answer to a game the log could not take.
enum class FailedLogWriteChoice {
    Retry,  // write to the same file again now
    SaveAs, // append the game to a file of the operator's choice
    Cancel, // leave the game waiting; the next GO press tries again
    // Offered only while the program is asked to end: end it, and the game is lost.
    EndAnyway,
};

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
    virtual std::filesystem::path programFolder() const = 0;
    // The whole area of the screen the window stands on, in logical pixels on the
    // desktop: a second screen such as a projector has an origin of its own.
    virtual QRect screenGeometry(const QWidget &window) const = 0;
    // Whether the platform lets the program place and size its own window. A
    // Wayland compositor does both itself, whatever the program asks.
    virtual bool canPlaceWindows() const = 0;
    // Runs `work`, which must measure no text, if the system's font
    // configuration is still being read (on a thread since start-up), then waits
    // until it is read: text measured before would read it a second time.
    virtual void whileFontsLoad(const std::function<void()> &work) = 0;
    // The generator the draws pick with.
    virtual UnitRandom &random() = 0;
    // This user's own folder for the program's data, where the log goes when
    // the program's folder cannot take it.
    virtual std::filesystem::path dataFolder() const = 0;
    // A modal box like showCritical's, with Retry, Save As… and Cancel, and
    // with offerEnding a fourth choice that ends the program, losing the game.
    virtual FailedLogWriteChoice askAfterFailedLogWrite(QWidget *parent, const QString &text, const QString &title,
                                                        bool offerEnding) = 0;
    // The file the operator picks to append the game to, or "" when none was
    // picked. An existing file is fine: the game goes at its end.
    virtual QString chooseLogFile(QWidget *parent, const QString &suggested) = 0;
};

} // namespace quillmere
