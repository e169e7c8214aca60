#pragma once
// The outcome of a workspace load or save and of its readers and writers.
#include <string>

namespace velmar::workspace {

struct WorkspaceResult {
    bool ok = false;
    std::string message;
};

}  // namespace velmar::workspace
