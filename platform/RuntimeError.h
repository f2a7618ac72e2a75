#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

// The program's one run-time error: a message for people and a number for the record
// (an errno, an exit status or a system error code, depending on who raised it).
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& message, std::int64_t number = 0)
        : std::runtime_error(message)
        , number_(number) {}

    std::int64_t number() const noexcept { return number_; }

private:
    std::int64_t number_;
};

} // namespace platform
