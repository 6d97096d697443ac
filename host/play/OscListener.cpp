#include "host/play/OscListener.h"

#include <lo/lo.h>

namespace host {

namespace {

std::string lastError;

void onError(int number, const char* message, const char* where) {
    lastError = std::string(message ? message : "error") + " (" + std::to_string(number) +
                (where ? std::string(", ") + where : std::string()) + ")";
}

int receive(const char* path, const char* types, lo_arg** args, int argc, lo_message message,
            void* self);

}  // namespace

bool OscListener::start(const std::string& host, const std::string& port, std::string* error) {
    stop();
    lastError.clear();
    const char* portText = port == "0" ? nullptr : port.c_str();
    lo_server_thread server = host == "0.0.0.0"
                                  ? lo_server_thread_new_with_proto(portText, LO_UDP, onError)
                                  : lo_server_thread_new_multicast_iface(nullptr, portText, nullptr,
                                                                         host.c_str(), onError);
    if (!server) {
        if (error)
            *error = "cannot listen for OSC on " + host + ":" + port +
                     (lastError.empty() ? std::string() : ": " + lastError);
        return false;
    }
    lo_server_thread_add_method(server, nullptr, nullptr, &receive, this);
    port_ = lo_server_thread_get_port(server);
    server_ = server;
    if (lo_server_thread_start(server) != 0) {
        stop();
        if (error)
            *error = "cannot start the OSC thread";
        return false;
    }
    return true;
}

void OscListener::stop() {
    if (!server_)
        return;
    lo_server_thread server = static_cast<lo_server_thread>(server_);
    lo_server_thread_stop(server);
    lo_server_thread_free(server);
    server_ = nullptr;
    port_ = 0;
}

std::vector<OscMessage> OscListener::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<OscMessage> messages;
    messages.swap(queue_);
    return messages;
}

void OscListener::push(OscMessage message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.size() < kQueueLimit)
        queue_.push_back(std::move(message));
}

namespace {

int receive(const char* path, const char* types, lo_arg** args, int argc, lo_message, void* self) {
    OscMessage message;
    message.path = path ? path : "";
    for (int i = 0; i < argc; ++i) {
        OscArgument argument;
        argument.type = types ? types[i] : '?';
        switch (argument.type) {
            case LO_FLOAT:
                argument.number = static_cast<double>(args[i]->f);
                break;
            case LO_DOUBLE:
                argument.number = args[i]->d;
                break;
            case LO_INT32:
                argument.number = args[i]->i;
                break;
            case LO_INT64:
                argument.number = static_cast<double>(args[i]->h);
                break;
            case LO_STRING:
            case LO_SYMBOL:
                argument.text = &args[i]->s;
                break;
            default:
                break;
        }
        message.arguments.push_back(std::move(argument));
    }
    static_cast<OscListener*>(self)->push(std::move(message));
    return 0;
}

}  // namespace

}  // namespace host
