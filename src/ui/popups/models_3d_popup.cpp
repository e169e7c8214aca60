#include "ui/popups/models_3d_popup.hpp"

#include "backend/core/texture_handles.hpp"
#include "pres_client/client/remote_endpoints.hpp"
#include "ui/layer/image_texture.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/files/file_io.hpp"
#include "utils/settings/offline_models.hpp"
#include "utils/images/png_file.hpp"

#include <imgui.h>

#include <algorithm>

namespace velmar::vosk {

namespace fs = std::filesystem;

bool plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

void IProgress::on_package(std::unique_ptr<pres_client::ModelPackage> package) {
    if (!package) return;
    const std::string& name = package->name;
    if (!plain_file_name(name)) {
        utils::app_logger()->error("Model Package Name {} Refused", name);
        fail("Package Name " + name + " Refused");
        return;
    }
    try {
        const fs::path folder = utils::read_offline_models() / name;
        fs::create_directories(folder);
        utils::write_png_file(folder / (name + ".png"), preview_);
        utils::app_logger()->info("Writing Image in Offline Loc");
        try {
            utils::write_file_span(folder / (name + ".sub_grp"), package->data);
        } catch (const std::exception& e) {
            utils::app_logger()->error("Model Package {} not Written {}", name, e.what());
        }
    } catch (const std::exception& e) {
        utils::app_logger()->error("Offline Models Folder not Made for {} {}", name, e.what());
        fail(std::string("Offline Models Folder Not Made: ") + e.what());
        return;
    }
    done_ = true;
}

void IProgress::fail(const std::string& reason) {
    {
        std::lock_guard lock(failure_mutex_);
        failure_ = reason.empty() ? std::string("unknown reason") : reason;
    }
    failed_ = true;
}

std::string IProgress::failure() const {
    std::lock_guard lock(failure_mutex_);
    return failure_;
}

}  // namespace velmar::vosk

namespace velmar::ui {

Models3DPopUp::Models3DPopUp(std::unique_ptr<pres_client::IModelsDownloader> downloader, TextureMaker make_texture,
                             Retire retire)
    : IPopUp("3D Models Download", true),
      downloader_(std::move(downloader)),
      make_texture_(std::move(make_texture)),
      retire_(std::move(retire)) {
    if (!downloader_) return;
    std::weak_ptr<Received> target = received_;
    // Textures are made on the UI thread; the listing thread only hands the models over.
    downloader_->start(
        [target](std::unique_ptr<pres_client::IModelsDownloader::ModelInfo>&& info) {
            if (auto list = target.lock(); list && info) {
                std::lock_guard lock(list->mutex);
                list->models.push_back(std::move(*info));
            }
        },
        [target](const std::string& reason) {
            if (auto list = target.lock()) {
                std::lock_guard lock(list->mutex);
                list->failure = reason.empty() ? std::string("unknown reason") : reason;
            }
        });
}

Models3DPopUp::~Models3DPopUp() {
    if (!downloader_ || !retire_) return;
    std::shared_ptr<pres_client::IModelsDownloader> downloader(std::move(downloader_));
    try {
        retire_([downloader]() mutable { downloader.reset(); });
    } catch (const std::exception& e) {
        utils::app_logger()->error("Models Listing Not Handed Over {}", e.what());
    }
}

std::string Models3DPopUp::listing_failure() const {
    std::lock_guard lock(received_->mutex);
    return received_->failure;
}

std::shared_ptr<backend::ITexture2DWrap> Models3DPopUp::render_backend_texture(const std::string& name,
                                                                              const utils::Image& image) {
    return image_texture(name + "tx", image);
}

void Models3DPopUp::take_received_models() {
    std::vector<pres_client::IModelsDownloader::ModelInfo> models;
    {
        std::lock_guard lock(received_->mutex);
        models.swap(received_->models);
    }
    for (auto& model : models) {
        std::shared_ptr<backend::ITexture2DWrap> texture;
        try {
            texture = make_texture_ ? make_texture_(model.name, model.image) : nullptr;
        } catch (const std::exception& e) {
            utils::app_logger()->error("Texture Error {}", e.what());
        }
        if (!texture) {
            utils::app_logger()->error("Texture Not Created for {}", model.name);
            utils::app_logger()->error("ImgSize {} , {} ", model.image.meta.size.width, model.image.meta.size.height);
            continue;
        }
        utils::app_logger()->info("Textures Push Back {}", model.name);
        entries_.push_back({std::move(model.name), std::move(model.package_name), std::move(model.image), texture});
    }
}

void Models3DPopUp::pick(std::size_t index) {
    if (!downloader_ || index >= entries_.size() || progress_) return;
    progress_ = std::make_shared<vosk::IProgress>(entries_[index].preview);
    downloader_->download(entries_[index].package_key, progress_);
}

// Four previews a row, each at most 200 px and small enough that the rows fit the window; more
// rows than fit scroll, so "Close" stays in view.
void Models3DPopUp::draw_grid() {
    constexpr int kColumns = 4;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 display = ImGui::GetMainViewport()->WorkSize;
    // What the window's frame, a cell's frame and the "Close" row take around the images.
    const float cell_frame = 2 * (style.FramePadding.x + style.CellPadding.x) + style.ItemSpacing.x;
    const float around_x = 2 * (style.WindowPadding.x + style.DisplaySafeAreaPadding.x) + style.ScrollbarSize;
    const float side = std::clamp((display.x - around_x) / kColumns - cell_frame, 16.0f, 200.0f);
    const float row = side + 2 * (style.FramePadding.y + style.CellPadding.y);
    const int rows = static_cast<int>((entries_.size() + kColumns - 1) / kColumns);
    const float around_y = 2 * (style.WindowPadding.y + style.DisplaySafeAreaPadding.y) + ImGui::GetFrameHeight() * 2 +
                           style.ItemSpacing.y * 3;
    const float height = std::clamp(row * static_cast<float>(std::max(rows, 1)), row, std::max(row, display.y - around_y));
    const float width = (side + cell_frame) * kColumns + style.ScrollbarSize;
    if (!ImGui::BeginChild("Img Scroll", ImVec2(width, height))) {
        ImGui::EndChild();
        return;
    }
    if (ImGui::BeginTable("Img List", kColumns)) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            ImGui::TableNextColumn();
            ImGui::PushID(static_cast<int>(i));
            const auto id = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(entries_[i].texture->id()));
            const bool pressed = ImGui::ImageButton(id, ImVec2(side, side), ImVec2(0, 0), ImVec2(1, 1), -1,
                                                    ImVec4(0, 0, 0, 0), ImVec4(1, 1, 1, 1));
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entries_[i].name.c_str());
            ImGui::PopID();
            if (pressed) {
                pick(i);
                break;
            }
        }
        ImGui::EndTable();
    }
    ImGui::EndChild();
}

void Models3DPopUp::exec_code() {
    take_received_models();
    if (!downloader_) {
        ImGui::TextUnformatted("No 3D Model Catalogue Server Is Set");
    } else if (progress_) {
        if (progress_->done()) {
            ImGui::TextUnformatted("Offline Download Complete");
        } else if (progress_->failed()) {
            ImGui::Text("Download Failed: %s", progress_->failure().c_str());
        } else {
            const float fraction = std::clamp(progress_->fraction(), 0.0f, 1.0f);
            ImGui::TextUnformatted("Downloading...");
            const std::string percent = std::to_string(static_cast<int>(fraction * 100.0f)) + " %";
            ImGui::ProgressBar(fraction, ImVec2(300, 0), percent.c_str());
        }
    } else if (const std::string failure = listing_failure(); !failure.empty() && entries_.empty()) {
        ImGui::Text("Models Not Listed: %s", failure.c_str());
    } else {
        draw_grid();
    }
    if (ImGui::Button("Close")) close_popup();
}

std::unique_ptr<IPopUp> make_models_3d_popup(Models3DPopUp::Retire retire) {
    const auto host = pres_client::models_catalogue_host();
    // Without a configured host there is nobody to ask (not ":443").
    auto downloader = host.host.empty() ? nullptr : pres_client::create_models_downloader(host);
    return std::make_unique<Models3DPopUp>(std::move(downloader), Models3DPopUp::render_backend_texture,
                                           std::move(retire));
}

}  // namespace velmar::ui
