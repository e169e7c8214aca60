#pragma once
// The back end's exceptions; each is a runtime error carrying only its message.
#include <stdexcept>

namespace velmar::backend::excpt {

// A call's arguments or configuration cannot be served.
class InvalidConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A mesh lacks a vertex stream the current pipeline reads: that mesh cannot be drawn by it.
class MissingStreamError : public InvalidConfigError {
public:
    using InvalidConfigError::InvalidConfigError;
};

// A GPU object could not be created.
class ResourceAllocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A staging buffer or texture could not be mapped or copied.
class MemoryAccessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call arrived in the wrong state.
class InvalidFlowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmar::backend::excpt
