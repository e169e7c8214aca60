#pragma once
// Connecting a phone: the choice of connection mode, the popup with the address and its QR code,
// and the widget's answers to the phone-remote client.
#include "pres_client/common/present_client.hpp"
#include "ui/popups/popup.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::backend {
class ITexture2DWrap;
}

namespace velmar::cam_wid {

class OptionsPopUp final : public ui::IPopUp {
public:
    OptionsPopUp(std::vector<std::string> modes, std::function<void(const std::string&)> on_choice);
    // One item per mode; choosing one calls back and closes. "Cancel" or Escape closes without a choice.
    void exec_code() override;

private:
    std::vector<std::string> modes_;
    std::function<void(const std::string&)> on_choice_;
};

std::unique_ptr<ui::IPopUp> make_options_popup(std::vector<std::string> modes,
                                               std::function<void(const std::string&)> on_choice);

class ConnectPopUp final : public ui::IPopUp {
public:
    // Empty when no texture could be made.
    using TextureMaker = std::function<std::shared_ptr<backend::ITexture2DWrap>(const utils::Image&)>;

    // About how many pixels across the QR code is drawn: a whole number of pixels per module.
    static constexpr std::uint32_t qr_pixels = 200;

    // Builds the QR code of the last "http" word of the text.
    explicit ConnectPopUp(std::string text, const TextureMaker& make_texture = render_backend_texture);
    void exec_code() override;

    const std::shared_ptr<backend::ITexture2DWrap>& qr_texture() const { return texture_; }
    // A texture "QR Code" of the image's size holding its pixels, from the process's render back end.
    static std::shared_ptr<backend::ITexture2DWrap> render_backend_texture(const utils::Image& image);

private:
    void build_qr_textures(const TextureMaker& make_texture);

    std::string text_;
    std::shared_ptr<backend::ITexture2DWrap> texture_;
    float qr_side_ = 0.0f;  // the texture's pixels, drawn one to one
};

// Model packages that client threads received, waiting for the UI thread to import them.
class PackageInbox {
public:
    void push(std::unique_ptr<pres_client::ModelPackage> package);
    std::deque<std::unique_ptr<pres_client::ModelPackage>> take_all();

private:
    std::mutex mutex_;
    std::deque<std::unique_ptr<pres_client::ModelPackage>> packages_;
};

class Progress final : public pres_client::IProgress {
public:
    explicit Progress(std::shared_ptr<PackageInbox> inbox) : inbox_(std::move(inbox)) {}
    void on_progress(const pres_client::ProgressInfo& info) override { (void)info; }
    // Queued for the UI thread: the scene is the engine loop's.
    void on_package(std::unique_ptr<pres_client::ModelPackage> package) override;

private:
    std::shared_ptr<PackageInbox> inbox_;
};

class PQuery final : public pres_client::IPresentQuery {
public:
    explicit PQuery(std::shared_ptr<PackageInbox> inbox) : inbox_(std::move(inbox)) {}
    pres_client::HostInfo models_host() override;
    // The offline models folder, made when missing.
    std::string models_folder() override;
    std::shared_ptr<pres_client::IProgress> make_progress() override;

private:
    std::shared_ptr<PackageInbox> inbox_;
};

}  // namespace velmar::cam_wid
