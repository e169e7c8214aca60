#pragma once
// A filter's settings to and from JSON (filter presets).
#include <memory>
#include <string>

#include "filter_framework/image_filter.hpp"
#include "workspace/json/json_serialize.hpp"

namespace velmar::v_filter {

class IFilterSerializer : public workspace::IJsonSerialize {
public:
    std::string name;
    // Set by the host before to_json; never owned, so never destroyed here.
    ImageFilter* filter = nullptr;
};

class IFilterDeserializer : public workspace::IJsonDeserialize {
public:
    std::string name;
    // The filter built by the last successful from_json, until taken.
    std::unique_ptr<ImageFilter> filter;

    // Hands the held filter over; null when none was built or it was already taken.
    virtual std::unique_ptr<ImageFilter> take_filter() { return std::move(filter); }
};

}  // namespace velmar::v_filter
