// SPDX-License-Identifier: MIT

#include "window/qt_runtime.h"

#include "platform/folders.h"
#include "platform/font_configuration.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace quillmere {

void QtRuntime::showCritical(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.exec();
}

void QtRuntime::openWebAddress(const QUrl &address)
{
    QDesktopServices::openUrl(address);
}

std::filesystem::path QtRuntime::programFolder() const
{
    // Asked of the system each time, which follows a folder renamed while the
    // program runs; Qt keeps the path it found first.
    const std::filesystem::path folder = executableFolder();
    return folder.empty() ? nativePath(QCoreApplication::applicationDirPath()) : folder;
}

std::filesystem::path QtRuntime::dataFolder() const
{
    return userDataFolder();
}

FailedLogWriteChoice QtRuntime::askAfterFailedLogWrite(QWidget *parent, const QString &text, const QString &title,
                                                       bool offerEnding)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Retry | QMessageBox::Save | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Save &As…"));
    // The box that loses the game is reached by no key alone: it has no access
    // key (an operator pressing Alt+X twice to exit must not answer it, nor must
    // a held key), and Return, Space and Escape stay on the safe choices.
    // QMessageBox presses a button for its access letter even without Alt.
    const QPushButton *endAnyway =
        offerEnding ? box.addButton(QStringLiteral("Exit and Lose the Game"), QMessageBox::DestructiveRole) : nullptr;
    box.setDefaultButton(QMessageBox::Retry);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (endAnyway && box.clickedButton() == endAnyway)
        return FailedLogWriteChoice::EndAnyway;
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Retry:
        return FailedLogWriteChoice::Retry;
    case QMessageBox::Save:
        return FailedLogWriteChoice::SaveAs;
    default:
        return FailedLogWriteChoice::Cancel;
    }
}

QString QtRuntime::chooseLogFile(QWidget *parent, const QString &suggested)
{
    // The game is appended, so picking an existing log is no overwrite.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Save the game to"), suggested, QString(), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QRect QtRuntime::screenGeometry(const QWidget &window) const
{
    // Qt moves a window to the screen under its middle as the operator drags it
    // there; under Wayland the compositor says which output shows it.
    return window.screen()->geometry();
}

bool QtRuntime::canPlaceWindows() const
{
    // Qt has no public query for this, and its platform capability for window
    // management answers yes under Wayland too; the platform's name does tell.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void QtRuntime::whileFontsLoad(const std::function<void()> &work)
{
    if (isFontConfigurationLoading())
        work();
    awaitFontConfiguration();
}

QTime QtRuntime::currentTime() const
{
    return QTime::currentTime();
}

QDate QtRuntime::currentDate() const
{
    return QDate::currentDate();
}

} // namespace quillmere
