// SPDX-License-Identifier: MIT

#include "platform/outside_destruction.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>

#include <cstdint>
#include <utility>

namespace quillmere {

namespace {

// The X protocol's DestroyNotify event as XCB hands it over; the layout and the
// code are fixed by the protocol.
struct DestroyNotify
{
    std::uint8_t responseType;
    std::uint8_t pad;
    std::uint16_t sequence;
    std::uint32_t event;
    std::uint32_t window;
};
constexpr std::uint8_t destroyNotifyCode = 17;
constexpr std::uint8_t sentEventBit = 0x80; // set on events another client sent

class DestructionFilter final : public QObject, public QAbstractNativeEventFilter
{
public:
    DestructionFilter(QObject *context, std::function<void(quintptr)> onDestroyed)
        : QObject(context)
        , m_onDestroyed(std::move(onDestroyed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // Only the X11 platform hands over "xcb_generic_event_t"; Wayland and
        // the others have no such event to see.
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const DestroyNotify *>(message);
        if ((event->responseType & ~sentEventBit) == destroyNotifyCode && event->event == event->window)
            m_onDestroyed(quintptr(event->window));
        return false; // Qt goes on to handle it as before
    }

private:
    std::function<void(quintptr)> m_onDestroyed;
};

} // namespace

void watchOutsideDestruction(QObject *context, std::function<void(quintptr nativeId)> onDestroyed)
{
    new DestructionFilter(context, std::move(onDestroyed)); // removed from the application with its context
}

} // namespace quillmere
