/*
 * Defines the parameter objects a material keeps through pointers to a common base. Each concrete
 * type carries a distinct kind_id, returned by kind(), so that a holder can pick the right
 * static_cast without RTTI. Copies are made through clone(), which keeps the concrete type.
 */
#pragma once
// The named, typed parameters of a render material.
#include "backend/core/texture_handles.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace velmar::backend::material {

class MetaData {
public:
    explicit MetaData(std::string name) : name(std::move(name)) {}
    // Virtual because the objects are destroyed through unique_ptr<MetaData>.
    virtual ~MetaData() = default;
    virtual std::unique_ptr<MetaData> clone() const = 0;
    virtual std::int32_t kind() const = 0;

    // Half of the lookup key, together with kind(); renaming an object changes which lookups find
    // it.
    std::string name;
};

class RangeMetaData final : public MetaData {
public:
    static constexpr std::int32_t kind_id = 0;
    RangeMetaData(std::string name, double min, double max, double value)
        : MetaData(std::move(name)), min(min), max(max), value(value) {}
    // Copying from *this as the concrete type avoids slicing; the same holds for the other clones.
    std::unique_ptr<MetaData> clone() const override { return std::make_unique<RangeMetaData>(*this); }
    std::int32_t kind() const override { return kind_id; }

    // The bounds are carried along as data: the constructor does not clamp value to them or check
    // that min is below max.
    double min;
    double max;
    double value;
};

class CheckMetaData final : public MetaData {
public:
    static constexpr std::int32_t kind_id = 2;
    explicit CheckMetaData(std::string name, bool value = false) : MetaData(std::move(name)), value(value) {}
    std::unique_ptr<MetaData> clone() const override { return std::make_unique<CheckMetaData>(*this); }
    std::int32_t kind() const override { return kind_id; }

    bool value;
};

class ColorMetaData final : public MetaData {
public:
    static constexpr std::int32_t kind_id = 3;
    ColorMetaData(std::string name, const std::array<float, 4>& value) : MetaData(std::move(name)), value(value) {}
    std::unique_ptr<MetaData> clone() const override { return std::make_unique<ColorMetaData>(*this); }
    std::int32_t kind() const override { return kind_id; }

    std::array<float, 4> value;
};

// A clone shares the texture handle.
class TextureMetaData final : public MetaData {
public:
    // Must stay different from the other kind_id values (0, 2 and 3), or a lookup by kind could
    // cast to the wrong type.
    static constexpr std::int32_t kind_id = 7;
    TextureMetaData(std::string name, std::shared_ptr<ITextureWrapper> texture)
        : MetaData(std::move(name)), texture(std::move(texture)) {}
    std::unique_ptr<MetaData> clone() const override { return std::make_unique<TextureMetaData>(*this); }
    std::int32_t kind() const override { return kind_id; }

    std::shared_ptr<ITextureWrapper> texture;
};

}  // namespace velmar::backend::material
