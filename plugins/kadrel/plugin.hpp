#pragma once
// The crop plug-in and its JSON converters.
#include "filter_framework/crop_rect.hpp"
#include "filter_framework/flt_plugin.hpp"
#include "kadrel/filter_ui.hpp"
#include "kadrel/kadrel.hpp"

namespace velmar::v_filter {

class FilterSerializer : public CropSerializer {
public:
    FilterSerializer() { name = "Crop Filter Serializer"; }
};

class FilterDeserializer : public TCropDeserializer<Kadrel> {
public:
    FilterDeserializer() { name = "Crop Filter Deserialize"; }
};

class Plugin : public TFltPlugin<Kadrel, FilterUI, FilterSerializer, FilterDeserializer> {
public:
    Plugin() : TFltPlugin("Crop Plugin 1") {}
};

}  // namespace velmar::v_filter
