#include "qt_runtime.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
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

QString QtRuntime::programFolder() const
{
    return QCoreApplication::applicationDirPath();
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

QTime QtRuntime::currentTime() const
{
    return QTime::currentTime();
}

QDate QtRuntime::currentDate() const
{
    return QDate::currentDate();
}

} // namespace quillmere
