#pragma once
// One texture entry of "textures.json": an empty texture of a given size, or one made from the
// image files of the texture folder.
#include "backend/core/texture_handles.hpp"
#include "workspace/json/json_serialize.hpp"
#include "workspace/assets/resources.hpp"

#include <filesystem>
#include <memory>

namespace velmar::workspace {

class TextureDeserializer final : public IJsonDeserialize {
public:
    TextureDeserializer(IResources& resources, std::filesystem::path folder)
        : resources_(resources), folder_(std::move(folder)) {}

    // Missing keys and wrong types raise the JSON library's errors; a "pix_type" other than 1 or 2
    // throws std::invalid_argument "Unhandled Index".
    void from_json(const nlohmann::json& value) override;
    // Empty when the entry made none (a cube map without six images).
    const std::shared_ptr<backend::ITextureWrapper>& texture() const { return texture_; }

private:
    std::shared_ptr<backend::ITextureWrapper> texture_;
    IResources& resources_;
    std::filesystem::path folder_;
};

}  // namespace velmar::workspace
