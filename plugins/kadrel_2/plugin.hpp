#pragma once
// The second crop plug-in and its JSON converters (the same JSON as the first crop filter's).
#include "filter_framework/crop_rect.hpp"
#include "filter_framework/flt_plugin.hpp"
#include "kadrel_2/filter_ui.hpp"
#include "kadrel_2/kadrel2.hpp"

namespace velmar::v_filter {

class FilterSerializer : public CropSerializer {
public:
    FilterSerializer() { name = "Crop Filter 2 Serializer"; }
};

class FilterDeserializer : public TCropDeserializer<Kadrel2> {
public:
    FilterDeserializer() { name = "Crop Filter 2 Deserialize"; }
};

class Plugin : public TFltPlugin<Kadrel2, FilterUI, FilterSerializer, FilterDeserializer> {
public:
    Plugin() : TFltPlugin("Crop Plugin 2") {}
};

}  // namespace velmar::v_filter
