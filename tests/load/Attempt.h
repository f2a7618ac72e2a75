#pragma once

#include <exception>
#include <functional>
#include <iostream>

// Runs one step of the program as its event loop would, but tells what error escaped it, where the
// program itself would go on silently.
inline void attempt(const char* what, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        std::cout << what << " ended in: " << error.what() << std::endl;
    }
}
