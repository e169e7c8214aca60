/*
 * Draws the popups for connecting a phone and passes received model packages between threads.
 * PQuery hands out Progress objects that share its inbox; a package given to one of them is queued
 * under the inbox's mutex until take_all collects the whole queue. The QR texture is made once, in
 * the popup's constructor, and exec_code then only draws it.
 */
#include "ui/camera_move/cam_remote_popups.hpp"

#include "backend/core/texture_handles.hpp"
#include "pres_client/client/remote_endpoints.hpp"
#include "sub_modules/qr_encode/qr_image.hpp"
#include "ui/layer/image_texture.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/fs_status.hpp"
#include "utils/settings/offline_models.hpp"

#include <imgui.h>

#include <cmath>
#include <sstream>

namespace velmar::cam_wid {

OptionsPopUp::OptionsPopUp(std::vector<std::string> modes, std::function<void(const std::string&)> on_choice)
    : IPopUp("Connecting Options", true), modes_(std::move(modes)), on_choice_(std::move(on_choice)) {}

void OptionsPopUp::exec_code() {
    for (const auto& mode : modes_) {
        if (ImGui::Selectable(mode.c_str())) {
            // Copied: the callback may queue popups, and this one goes once it is closed.
            const std::string chosen = mode;
            if (on_choice_) on_choice_(chosen);
            close_popup();
            return;
        }
    }
    // A way out for a popup opened by mistake.
    ImGui::Separator();
    // The final `false` turns off key repeat, so holding Escape counts as one press.
    if (ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) close_popup();
}

std::unique_ptr<ui::IPopUp> make_options_popup(std::vector<std::string> modes,
                                               std::function<void(const std::string&)> on_choice) {
    return std::make_unique<OptionsPopUp>(std::move(modes), std::move(on_choice));
}

ConnectPopUp::ConnectPopUp(std::string text, const TextureMaker& make_texture)
    : IPopUp("Connection Pop Up", true), text_(std::move(text)) {
    build_qr_textures(make_texture);
}

std::shared_ptr<backend::ITexture2DWrap> ConnectPopUp::render_backend_texture(const utils::Image& image) {
    return ui::image_texture("QR Code", image);
}

// Words are split at whitespace and tried in order, each success replacing the texture and side of
// the one before. A word that cannot be encoded is logged and skipped, leaving an earlier result
// in place.
void ConnectPopUp::build_qr_textures(const TextureMaker& make_texture) {
    std::istringstream words(text_);
    std::string word;
    while (words >> word) {
        if (!word.starts_with("http")) continue;
        try {
            const utils::Image image = qr::qr_to_image(word, qr_pixels);
            if (make_texture) texture_ = make_texture(image);
            // Taken from the image and not from qr_pixels, because whole-pixel modules can make
            // the real side differ from the requested one.
            qr_side_ = static_cast<float>(image.meta.size.width);
        } catch (const std::exception& e) {
            utils::app_logger()->error("QR Code not made for {} {}", word, e.what());
            continue;
        }
        utils::app_logger()->info("Encoding {}", word);
    }
}

void ConnectPopUp::exec_code() {
    ImGui::TextUnformatted(text_.c_str());
    // Without a texture the popup still shows the text and the button.
    if (texture_) {
        const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture_->id()));
        // On whole pixels at the texture's own size, so no module edge is resampled.
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::SetCursorScreenPos(ImVec2(std::floor(at.x), std::floor(at.y)));
        ImGui::Image(id, ImVec2(qr_side_, qr_side_), ImVec2(0, 0), ImVec2(1, 1), ImVec4(1, 1, 1, 1), ImVec4(0, 0, 0, 0));
    }
    if (ImGui::Button("Close")) {
        texture_.reset();
        close_popup();
    }
}

void PackageInbox::push(std::unique_ptr<pres_client::ModelPackage> package) {
    // Empty pointers are dropped here, so take_all never hands one out.
    if (!package) return;
    std::lock_guard lock(mutex_);
    packages_.push_back(std::move(package));
}

std::deque<std::unique_ptr<pres_client::ModelPackage>> PackageInbox::take_all() {
    std::lock_guard lock(mutex_);
    // Swaps in an empty queue under the lock, so the caller can work through the packages without
    // holding up push().
    return std::exchange(packages_, {});
}

void Progress::on_package(std::unique_ptr<pres_client::ModelPackage> package) {
    // Without an inbox the package is destroyed on return.
    if (inbox_) inbox_->push(std::move(package));
}

pres_client::HostInfo PQuery::models_host() { return pres_client::models_catalogue_host(); }

std::string PQuery::models_folder() {
    const auto folder = utils::read_offline_models();
    // Errors from the check or from creating the folder pass to the caller as exceptions.
    if (!utils::exists_or_throw(folder)) std::filesystem::create_directories(folder);
    return folder.string();
}

// Each call gives a new object, but they all feed the one inbox.
std::shared_ptr<pres_client::IProgress> PQuery::make_progress() { return std::make_shared<Progress>(inbox_); }

}  // namespace velmar::cam_wid
