// SPDX-License-Identifier: MIT

#include "platform/end_requests.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace quillmere {

namespace {

QPointer<QObject> requestContext;
std::function<void()> requestHandler;

// Runs on a thread of the system's own; the request is carried out on the main
// thread, and the system ends the process once this returns.
BOOL WINAPI noteEndRequest(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        if (QObject *context = requestContext.data())
            QMetaObject::invokeMethod(context, requestHandler, Qt::BlockingQueuedConnection);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

void watchEndRequests(QObject *context, std::function<void()> onRequest)
{
    requestContext = context;
    requestHandler = std::move(onRequest);
    SetConsoleCtrlHandler(noteEndRequest, TRUE);
}

} // namespace quillmere
