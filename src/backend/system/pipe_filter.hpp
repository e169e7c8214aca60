#pragma once
// The name by which the editor recognises a filter of a camera pipe.
#include <string>

namespace velmar::backend {

class IPipeFilter {
public:
    explicit IPipeFilter(std::string name) : name(std::move(name)) {}
    virtual ~IPipeFilter() = default;

    std::string name;
};

}  // namespace velmar::backend
