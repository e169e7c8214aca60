#pragma once
// Cameras as media sources: "Linux Camera Device\n" + the camera's friendly name.
#include "capture/hal/video_capture.hpp"
#include "media/core/creator.hpp"

#include <functional>

namespace velmar::vosk {

// How the creator reaches the cameras; the system's by default.
struct CameraDevices {
    std::function<std::vector<std::string>()> list = hal::list_capture_devices;
    std::function<std::unique_ptr<hal::IVideoCaptureDevice>(std::string_view)> open = hal::open_capture_device;
};

class CamSourceCreator final : public SourceCreator {
public:
    explicit CamSourceCreator(CameraDevices devices = {}) : devices_(std::move(devices)) {}

    std::string name() override { return "Camera Source"; }
    // A "Name" property naming a listed camera wins over the configuration; without a "Name"
    // property std::out_of_range is thrown.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override;
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override;
    bool owns_config(std::string_view config) override;

private:
    // The camera of exactly that name, opened, or nothing when it is not listed or will not open.
    std::optional<MSourceType> open(const std::string& camera, std::string name);

    CameraDevices devices_;
};

}  // namespace velmar::vosk
