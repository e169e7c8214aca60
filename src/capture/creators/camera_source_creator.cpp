/*
 * Offers the system's cameras as sources, either chosen from a list or found again from a saved
 * record. Both ways end in open, which lists the cameras afresh, so a name counts only if that
 * camera is present at that moment. The record made there stores the camera's name twice, as the
 * "Name" property and behind the header in the configuration, and create looks in that order.
 */
#include "capture/creators/camera_source_creator.hpp"

#include "capture/camera/capture_device_source.hpp"
#include "media/creators/config_text.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace velmar::vosk {

namespace {
constexpr std::string_view camera_header = "Linux Camera Device";
}

std::optional<MSourceType> CamSourceCreator::open(const std::string& camera, std::string name) {
    const auto cameras = devices_.list();
    if (std::find(cameras.begin(), cameras.end(), camera) == cameras.end()) return std::nullopt;
    auto device = devices_.open(camera);
    if (!device) return std::nullopt;  // gone between the listing and the opening
    PropertyMap properties{{"Name", property::Text{camera}}};
    return MSourceType{std::make_shared<CaptureDevice>(std::move(device)), std::move(name), make_config(camera_header, camera),
                       true, std::move(properties)};
}

SourceResult CamSourceCreator::query_create(const std::shared_ptr<source_creator::IQuery>& query) {
    const auto cameras = devices_.list();
    // An empty list to choose from would only be closed again.
    if (cameras.empty()) return Result::fail("No camera found");
    const auto choice = query->ask_choice(cameras);
    if (!choice) return Result::cancel();
    // The answer comes from outside, so the index is checked before use: with three cameras, 0 to
    // 2 are accepted.
    if (*choice >= cameras.size()) return Result::fail("Cam Import Error");
    const std::string camera = cameras[*choice];
    // Looks the camera up again by name, since it may have been unplugged while the question was
    // open.
    auto record = open(camera, camera);
    if (!record) return Result::fail(fmt::format("Cannot Find Camera {}", camera));
    return succeed(std::move(*record));
}

SourceResult CamSourceCreator::create(std::string_view config, std::string_view name, const PropertyMap& properties) {
    const PropertyValue& named = properties.at("Name");
    // A property of another kind, one without a value, or a camera that cannot be opened falls
    // through to the configuration.
    if (const auto* text = std::get_if<property::Text>(&named); text && text->value) {
        if (auto record = open(*text->value, std::string(name))) return succeed(std::move(*record));
    }
    if (!config_starts_with(config, camera_header)) return Result::fail("Cam Import Error");
    const std::string camera = config_payload(config, camera_header.size() + 1);
    if (auto record = open(camera, camera)) return succeed(std::move(*record));
    return Result::fail(fmt::format("Cannot Find Camera {}", camera));
}

bool CamSourceCreator::owns_config(std::string_view config) {
    // Cameras go by their friendly names (a card's description, not a device path): the header
    // line alone says the text is a camera's.
    return config.size() > camera_header.size() + 1 && config_starts_with(config, camera_header) &&
           config[camera_header.size()] == '\n';
}

}  // namespace velmar::vosk
