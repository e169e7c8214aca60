#pragma once
// JSON views of an object, shared with the filter plug-ins across the library boundary.
#include <nlohmann/json.hpp>

namespace velmar::workspace {

class IJsonSerialize {
public:
    virtual ~IJsonSerialize() = default;
    virtual nlohmann::json to_json() = 0;
};

class IJsonDeserialize {
public:
    virtual ~IJsonDeserialize() = default;
    virtual void from_json(const nlohmann::json& value) = 0;
};

}  // namespace velmar::workspace
