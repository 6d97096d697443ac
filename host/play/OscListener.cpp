/*
 * Listens for OSC over UDP and queues what arrives for the frame loop. start resolves the address,
 * binds an IPv4 datagram socket, reads back the port actually bound and starts read on a thread of
 * its own. read polls the socket, turns each datagram into an OscMessage with readOscPacket and
 * hands it to push. push and take share queue_ under mutex_, so the reader and the frame loop
 * never touch it at once. stop raises stopping_, joins the thread and only then closes the socket.
 */
#include "host/play/OscListener.h"

#include <arpa/inet.h>
#include <lo/lo.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

// Copies sizeof(T) bytes from wherever liblo put the argument into an aligned local; each caller
// picks T from the argument's type tag.
template <class T>
T argumentValue(const lo_arg* argument) {
    T value;
    std::memcpy(&value, argument, sizeof value);
    return value;
}

}  // namespace

OscMessage readOscPacket(const void* data, size_t size) {
    OscMessage message;
    int result = 0;
    // On a null result the message goes back with an empty path and no arguments, which
    // OscRouter::route reports as a packet that is no OSC message.
    lo_message parsed = lo_message_deserialise(const_cast<void*>(data), size, &result);
    if (!parsed)
        return message;
    const char* path = lo_get_path(const_cast<void*>(data), static_cast<ssize_t>(size));
    const char* types = lo_message_get_types(parsed);
    lo_arg** args = lo_message_get_argv(parsed);
    const int count = lo_message_get_argc(parsed);
    message.path = path ? path : "";
    for (int i = 0; i < count; ++i) {
        OscArgument argument;
        // Without a type string every argument gets '?'. That tag, like 'T' and 'F', falls to the
        // default case and keeps number 0 and an empty text, since true and false travel in the
        // tag alone.
        argument.type = types ? types[i] : '?';
        // liblo packs arguments at the 4-byte steps of the wire format, so an
        // lo_arg may sit off the union's 8-byte alignment: copy, never read
        // through the union.
        switch (argument.type) {
            case LO_FLOAT:
                argument.number = static_cast<double>(argumentValue<float>(args[i]));
                break;
            case LO_DOUBLE:
                argument.number = argumentValue<double>(args[i]);
                break;
            case LO_INT32:
                argument.number = argumentValue<int32_t>(args[i]);
                break;
            case LO_INT64:
                // An int64 beyond 2^53 loses its low digits in the cast to double.
                argument.number = static_cast<double>(argumentValue<int64_t>(args[i]));
                break;
            case LO_STRING:
            case LO_SYMBOL:
                // The text is copied into the std::string here, before lo_message_free releases
                // the storage it points into.
                argument.text = reinterpret_cast<const char*>(args[i]);
                break;
            default:
                break;
        }
        message.arguments.push_back(std::move(argument));
    }
    lo_message_free(parsed);
    return message;
}

bool OscListener::start(const std::string& host, const std::string& port, std::string* error) {
    stop();
    // fail closes any socket opened so far and sets socket_ back to -1, so a failed start leaves
    // the listener stopped, with port_ at the 0 that stop() set.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "cannot listen for OSC on " + host + ":" + port + ": " + why;
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
        return false;
    };
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    // AI_NUMERICSERV takes the port only as digits, never as a service name.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int looked = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    if (looked != 0 || !found)
        return fail(gai_strerror(looked));
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0) {
        freeaddrinfo(found);
        return fail(std::strerror(errno));
    }
    // Binds to the first address found; any others are ignored.
    const int bound = ::bind(socket_, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (bound != 0)
        return fail(std::strerror(errno));
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // With port "0" the kernel picks a free port; getsockname reads back which one, so port()
    // reports the real number.
    if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return fail(std::strerror(errno));
    port_ = ntohs(address.sin_port);
    // stop() left stopping_ true; without this reset the new thread would leave its loop at once.
    stopping_ = false;
    thread_ = std::thread(&OscListener::read, this);
    return true;
}

void OscListener::read() {
    // 64 KiB holds any UDP datagram, so one recv reads a whole packet.
    std::vector<char> packet(65536);
    while (!stopping_) {
        pollfd wait{socket_, POLLIN, 0};
        // A short wait, so stop() is heard soon.
        if (::poll(&wait, 1, 50) <= 0)
            continue;
        const ssize_t size = ::recv(socket_, packet.data(), packet.size(), 0);
        // A failed or empty recv is skipped and the loop goes on waiting.
        if (size <= 0)
            continue;
        push(readOscPacket(packet.data(), static_cast<size_t>(size)));
    }
}

// Also runs with no thread and no socket, as from start and the destructor. Joining before closing
// means read never polls a closed descriptor.
void OscListener::stop() {
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (socket_ >= 0)
        ::close(socket_);
    socket_ = -1;
    port_ = 0;
}

std::vector<OscMessage> OscListener::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<OscMessage> messages;
    // The swap leaves queue_ empty, and the lock is held only for the swap.
    messages.swap(queue_);
    return messages;
}

void OscListener::push(OscMessage message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() < kQueueLimit)
        queue_.push_back(std::move(message));
}

}  // namespace host
