#include "StandardOutput.h"

#include <cerrno>
#include <iostream>
#include <unistd.h>

namespace platform::simulated {

StandardOutput::StandardOutput()
    : stream_(this)
    , previousTie_(std::cerr.tie(&stream_)) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

StandardOutput::~StandardOutput() {
    std::cerr.tie(previousTie_);
}

int StandardOutput::finish() {
    sync();
    return failure_;
}

StandardOutput::int_type StandardOutput::overflow(int_type next) {
    sync();
    if (failure_ != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(next, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(next);
        pbump(1);
    }
    return traits_type::not_eof(next);
}

int StandardOutput::sync() {
    const char* next = pbase();
    while (next < pptr() && failure_ == 0) {
        const ssize_t written = ::write(STDOUT_FILENO, next, static_cast<std::size_t>(pptr() - next));
        if (written >= 0)
            next += written;
        else if (errno != EINTR)
            failure_ = errno;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return failure_ == 0 ? 0 : -1;
}

} // namespace platform::simulated
