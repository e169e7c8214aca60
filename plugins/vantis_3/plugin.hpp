#pragma once
// The chroma-key plug-in and its JSON converters.
#include <nlohmann/json.hpp>

#include "filter_framework/flt_plugin.hpp"
#include "vantis_3/chroma_filter.hpp"
#include "vantis_3/filter_ui.hpp"

namespace velmar::v_filter {

// {"lower_color": {"R", "G", "B"}, "tolerance"}.
class FltSerializer : public IFilterSerializer {
public:
    FltSerializer() { name = "Color Filter"; }
    nlohmann::json to_json() override;
};

// A filter read from JSON starts with its table built.
class FltDeserializer : public IFilterDeserializer {
public:
    FltDeserializer() { name = "Color Filter Deserialize"; }
    void from_json(const nlohmann::json& value) override;
};

KeyColor read_color(const nlohmann::json& value);

class ChromaPugin : public TFltPlugin<Filter, FilterUI, FltSerializer, FltDeserializer> {
public:
    ChromaPugin() : TFltPlugin("Chroma Plugin 3") {}
};

}  // namespace velmar::v_filter
