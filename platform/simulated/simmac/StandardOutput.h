#pragma once

#include <array>
#include <ostream>
#include <streambuf>

namespace platform::simulated {

// simmac's standard output as its tools and verbs write it, through a buffer of its own and write(2), so that
// the reason the first write failed is kept until the end (stdio drops it, with the buffer it could not
// write). While it lives, standard error is tied to it: what a tool wrote before a message comes out first.
class StandardOutput final : private std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;

    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    std::ostream& stream() { return stream_; }

    // Writes what is still buffered. Answers 0 when everything has been written, else the errno of the first
    // write that failed; whatever came after it was dropped.
    int finish();

private:
    int_type overflow(int_type next) override;
    int sync() override;

    std::array<char, 16 * 1024> buffer_{};
    int failure_ = 0;
    std::ostream stream_;
    std::ostream* previousTie_;
};

} // namespace platform::simulated
