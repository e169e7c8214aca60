#pragma once
// Named files that the filter preset store keeps beside a workspace; the host decides where.
#include <string>
#include <string_view>
#include <vector>

namespace velmar::v_filter {

struct ResourceResult {
    bool ok = false;
    std::string message;  // empty on success
};

// A value or the text of why there is none.
struct LoadResult {
    bool ok = false;
    std::string value;
    std::string error;
};

class IResourceSave {
public:
    virtual ~IResourceSave() = default;
    virtual ResourceResult save(std::string_view name, std::string_view data) = 0;
    virtual std::vector<std::string> list() = 0;
    virtual LoadResult load(std::string_view name) = 0;
    virtual ResourceResult remove(std::string_view name) = 0;
};

}  // namespace velmar::v_filter
