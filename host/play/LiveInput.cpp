#include "host/play/LiveInput.h"

#include <chrono>

namespace host {

bool LiveInput::start(std::unique_ptr<PictureSource> source, uint32_t width, uint32_t height,
                      std::string* error) {
    stop();
    if (!source || !source->open(error))
        return false;
    source_ = std::move(source);
    pictureBytes_ = static_cast<size_t>(width) * height * 4;
    stopping_ = false;
    reader_ = std::thread([this] { read(); });
    return true;
}

void LiveInput::read() {
    using Clock = std::chrono::steady_clock;
    const double pace = source_->pace();
    const Clock::time_point start = Clock::now();
    std::vector<uint8_t> back;
    for (uint64_t count = 0; !stopping_; ++count) {
        std::string error;
        const uint8_t* picture = source_->next(&error);
        if (!picture) {
            std::lock_guard<std::mutex> lock(mutex_);
            error_ = error.empty() ? "the input ended" : error;
            break;
        }
        // The copy is the reader's; the frame loop only ever waits for a swap.
        back.assign(picture, picture + pictureBytes_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            latest_.swap(back);
            fresh_ = true;
        }
        ++received_;
        if (pace > 0.0) {
            // A file is held to its rate, as a camera holds itself.
            const auto due = start + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>((count + 1) / pace));
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_until(lock, due, [this] { return stopping_.load(); });
        }
    }
    // Closed here, on the thread that reads it, never under a read in flight.
    source_->close();
}

bool LiveInput::takeLatest(std::vector<uint8_t>* picture) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fresh_)
        return false;
    picture->swap(latest_);
    fresh_ = false;
    return true;
}

std::string LiveInput::takeError() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string error;
    error.swap(error_);
    return error;
}

void LiveInput::stop() {
    stopping_ = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }
    // A read in flight finishes first: a file's decoder or a camera hands
    // on its next picture within a frame or two.
    if (reader_.joinable())
        reader_.join();
    source_.reset();
}

}  // namespace host
