/*
 * Keeps one static token whose presence marks the runtime as active: starting again while it is
 * held changes nothing, while starting after a release makes and counts a new one.
 */
#include "app/hal_runtime.hpp"

#include <memory>

namespace velmar::vosk {

namespace {

struct HalToken {
    char unused = 0;
};

std::unique_ptr<HalToken>& token() {
    static std::unique_ptr<HalToken> instance;
    return instance;
}

int inits = 0;

}  // namespace

bool init_hal_runtime() {
    if (token()) return true;
    token() = std::make_unique<HalToken>();
    ++inits;
    return true;
}

bool shutdown_hal_runtime() {
    token().reset();
    return true;
}

void hal_runtime_atexit() { token().reset(); }

int hal_runtime_inits() { return inits; }

bool hal_runtime_active() { return token() != nullptr; }

}  // namespace velmar::vosk
