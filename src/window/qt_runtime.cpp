#include "qt_runtime.h"

#include <QCoreApplication>
#include <QDesktopServices>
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

QSize QtRuntime::screenSize(const QWidget &window) const
{
    return window.screen()->geometry().size();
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
