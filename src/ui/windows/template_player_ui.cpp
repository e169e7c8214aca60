/*
 * Draws an import row, a list of the scene's template surfaces and the filter controls of the
 * chosen one. The scene is walked on every tenth frame, and weak references carry the result over
 * the frames between. Each frame locks them into a local list, rebuilds the names at matching
 * indices and turns the combo's index back into an object.
 */
#include "ui/windows/template_player_ui.hpp"

#include "sub_modules/surface_2d_template/template_objects.hpp"
#include "utils/logging/app_logger.hpp"

#include <imgui.h>
#include <spdlog/spdlog.h>

namespace velmar::ui {

namespace {

// The scene is walked again every this many frames.
constexpr std::uint32_t rescan_period = 10;

}  // namespace

TemplatePlayerUI::TemplatePlayerUI(std::string_view name, std::shared_ptr<vosk::vid::IFltCreator> filter_creator)
    : WidgetInterface(name), filter_creator_(std::move(filter_creator)) {
    // Fetched once and kept as a member, because filter popups hold a pointer to this vector
    // between frames.
    if (filter_creator_) filter_panels_ = filter_creator_->exec_uis();
    utils::app_logger()->debug("Load Filter Execs UI");
}

void TemplatePlayerUI::run_widgets() {
    // Made at the first frame rather than in the constructor, so that set_import_access can still
    // take effect.
    if (!import_ui_) import_ui_ = std::make_shared<VideoImportUI>(import_access_);
    const auto n = frame_count_++;
    // Counts 0, 10, 20 and so on pass, so the first frame already fills the list; a surface added
    // after count 10 is listed at 20.
    if (n % rescan_period == 0) {
        template_objects_.clear();
        if (auto* scene = scene_source_ ? scene_source_() : nullptr) {
            // From the roots: a walk over every object would list each child twice.
            for (auto& object : vosk::collect_scene_template_objects(*scene)) template_objects_.push_back(object);
        }
    }
    if (app_service && popups) import_ui_->draw(app_service, *popups);

    // Dropped before the loop, which calls name() on every locked pointer.
    std::erase_if(template_objects_, [](const auto& object) { return object.expired(); });
    std::vector<std::shared_ptr<engine::IGameObject>> objects;
    video_list_.video_names.clear();
    const auto chosen = chosen_.lock();
    for (auto& weak : template_objects_) {
        objects.push_back(weak.lock());
        // The index follows the object: if the chosen one was at 2 and the entry at 0 has gone, it
        // is found at 1 and the combo moves there.
        if (chosen && objects.back() == chosen) video_list_.video_index = static_cast<int>(objects.size() - 1);
        video_list_.video_names.push_back(objects.back()->name());
    }
    const bool picked = draw_video_list();
    ImGui::Spacing();

    const auto index = static_cast<std::size_t>(video_list_.video_index);
    // An empty list has its index set to 0 by draw_video_list(), and 0 >= 0 ends the frame here.
    if (index >= objects.size()) return;
    // A choice stays while its object lives, even through frames where it is not listed.
    if (picked || !chosen) chosen_ = objects[index];
    auto component = vosk::template_surface_of(*objects[index]);
    if (!component) return;
    bool cleared = component->is_text_cleared();
    if (ImGui::Checkbox("Clear Text on Transparent", &cleared)) component->clear_text(cleared);
    if (!popups) return;
    // Lives for this call only and borrows the window's members by reference, so a change to
    // edit_filters_ lasts into the next frame.
    VideoFilterControlsHost host{*popups, app_service, filter_creator_, filter_panels_, edit_filters_,
                                 presets_ ? presets_ : presets_of(app_service)};
    draw_video_filter_controls(host, component);
}

bool TemplatePlayerUI::draw_video_list() {
    auto& list = video_list_;
    if (list.video_index < 0 || static_cast<std::size_t>(list.video_index) >= list.video_names.size())
        list.video_index = 0;
    // ImGui asks for the names one at a time; the pointers lead into video_names, which must not
    // change during the call.
    auto item = [](void* data, int i, const char** text) {
        *text = static_cast<std::vector<std::string>*>(data)->at(static_cast<std::size_t>(i)).c_str();
        return true;
    };
    if (!ImGui::Combo("Videos", &list.video_index, item, &list.video_names, static_cast<int>(list.video_names.size()), 5))
        return false;
    utils::app_logger()->debug("Video Obj Changed");
    return true;
}

}  // namespace velmar::ui
