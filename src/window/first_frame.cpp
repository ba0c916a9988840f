// SPDX-License-Identifier: MIT

#include "window/first_frame.h"

#include "stage/design.h"
#include "stage/ico_icon_engine.h"
#include "stage/stage_picture.h"
#include "window/quillmere_window.h"
#include "window/runtime.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

namespace quillmere {

namespace {

const QString iconFile = QStringLiteral(":/quillmere.ico");
constexpr int titleBarIconSize = 32;

// A second icon sent to a shown window also moved its return from full screen
// to the screen's corner (under Wine), and Windows needs none.
bool iconFollowsTheFirstFrame()
{
    return QGuiApplication::platformName() != QLatin1String("windows");
}

} // namespace

QIcon startingIcon()
{
    // QIcon takes ownership of the engine. Where a second icon follows, this one offers only
    // images up to 32 pixels wide; on Windows none follows, so it offers all sizes at once.
    return iconFollowsTheFirstFrame() ? QIcon(new IcoIconEngine(iconFile, titleBarIconSize))
                                      : QIcon(new IcoIconEngine(iconFile));
}

void prepareBackingStore(Quillmere &window)
{
    if (!window.isWindow())
        return;
    // The native window is made before it is shown, so that there can be a backing store to fill.
    window.create();
    QBackingStore *store = window.backingStore();
    if (!store)
        return;
    const QRect area = window.rect();
    store->resize(area.size());
    store->beginPaint(QRegion(area));
    QPainter painter(store->paintDevice());
    painter.fillRect(area, design::colour(design::backColour, window.palette()));
    // The painter must be finished before endPaint() closes the paint on its device.
    painter.end();
    store->endPaint();
}

void afterFirstFrame(QWidget &window, const Runtime &runtime, StagePicture &picture)
{
    // The zero timer runs from the event loop, not inside this call. The window as context drops
    // the call if it is destroyed first; `runtime` and `picture` are held by reference and must
    // still exist when it runs.
    QTimer::singleShot(0, &window, [&window, &runtime, &picture] {
        if (iconFollowsTheFirstFrame())
            window.setWindowIcon(QIcon(new IcoIconEngine(iconFile)));
        picture.decodeFullScreenAhead(runtime.screenGeometry(window).size());
    });
}

} // namespace quillmere
