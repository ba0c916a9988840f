// SPDX-License-Identifier: MIT

#include "platform/end_requests.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quillmere {

namespace {

// The handler may only do what is safe in a signal handler: it writes a byte
// to a socket the event loop watches.
int requestWriter = -1;

extern "C" void noteEndRequest(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(requestWriter, &byte, 1);
    errno = savedErrno;
}

} // namespace

void watchEndRequests(QObject *context, std::function<void()> onRequest)
{
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0)
        return; // the signals keep their default: they end the program at once
    requestWriter = ends[0];
    const int reader = ends[1];

    auto *notifier = new QSocketNotifier(reader, QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [reader, onRequest = std::move(onRequest)] {
        // Requests that came together are one request.
        std::array<char, 64> bytes{};
        while (::read(reader, bytes.data(), bytes.size()) > 0) {
        }
        onRequest();
    });

    struct sigaction action = {};
    action.sa_handler = noteEndRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace quillmere
