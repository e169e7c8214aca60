#pragma once
// Shows a 2D source template on an object's surface through a video player of the render system,
// whose texture goes into the object's first material once the first picture has come.
#include "engine/core/component.hpp"
#include "sub_modules/surface_2d_template/source_template.hpp"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace velmar::backend {
class Material;
struct RenderBackend;
}

namespace velmar::vosk {

class TemplateSurfaceComponent final : public engine::IComponent, public engine::CompServiceHandle {
public:
    // Registers an active player in the installed render back end (none, with a warning, without
    // a back end) and starts the template playing.
    explicit TemplateSurfaceComponent(I2DSourceTemplate* source);
    // Erases the player; the template keeps its play state.
    ~TemplateSurfaceComponent() override;
    TemplateSurfaceComponent(const TemplateSurfaceComponent&) = delete;
    TemplateSurfaceComponent& operator=(const TemplateSurfaceComponent&) = delete;

    // Not copied: an empty pointer.
    std::shared_ptr<engine::IComponent> clone() override { return nullptr; }

    // The share that keeps the template while this component shows it (Template2DSourceManager::
    // hold): deleting the surface deletes the template it alone showed.
    void set_template_hold(std::shared_ptr<void> hold) { hold_ = std::move(hold); }

    I2DSourceTemplate* src_template() const;
    void set_src_template(I2DSourceTemplate* source);

    bool is_primary() const { return primary_; }
    // Touches no other component.
    void set_primary(bool value) { primary_ = value; }

    // Point filtering on the first material's diffuse texture, for sharp text. Before the object
    // has a material component the request waits for the texture binding.
    void clear_text(bool value);
    bool is_text_cleared() const;

    // The input setting of the template's media source; nothing unless it takes input.
    std::optional<std::int32_t> drag_input() const;
    void set_drag_input(std::int32_t value);

    std::optional<std::uint32_t> player_id() const { return player_id_; }
    std::size_t pending_task_count() const { return pending_.size(); }

private:
    void make_player(backend::RenderBackend& backend);
    bool bind_material();
    // The object's first material, first replaced by a copy of its own when it is not its own.
    std::shared_ptr<backend::Material> own_first_material(backend::RenderBackend& backend);
    void erase_player();
    std::shared_ptr<backend::Material> first_material() const;
    bool has_material_component() const;

    I2DSourceTemplate* source_ = nullptr;
    std::optional<std::uint32_t> player_id_;
    bool primary_ = false;
    std::deque<std::function<void()>> pending_;
    std::shared_ptr<void> hold_;
};

}  // namespace velmar::vosk
