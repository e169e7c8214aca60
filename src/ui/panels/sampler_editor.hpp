#pragma once
// The modal editor of one texture sampler: filters, mipmap mode and the three address modes,
// each applied through the workspace's sampler store as soon as it is chosen.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velmar::backend {
class ISamplerWrap;
}
namespace velmar::vosk {
class IAppService;
}

namespace velmar::ui {

// Display names of the sampler fields; a value without a name reads "Unknown (n)".
std::string filter_name(std::uint32_t value);
std::uint32_t filter_from_name(std::string_view name);
std::string address_mode_name(std::uint32_t value);
std::uint32_t address_mode_from_name(std::string_view name);

// Made each frame for the sampler at hand; keeps nothing.
class SamplerEditor {
public:
    SamplerEditor(std::shared_ptr<backend::ISamplerWrap> sampler, std::shared_ptr<vosk::IAppService> app)
        : sampler(std::move(sampler)), app(std::move(app)) {}

    // Draws only while the modal popup `id` is open.
    void draw(const std::string& id);

    std::shared_ptr<backend::ISamplerWrap> sampler;
    std::shared_ptr<vosk::IAppService> app;
};

}  // namespace velmar::ui
