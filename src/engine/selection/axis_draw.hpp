#pragma once
// The move, rotate and scale handles on the selected object: drawn into an 800 x 800 image of
// their own, hit-tested by reading one pixel of it back, and dragged along their axis by the
// mouse movement along the handle as the image shows it.
#include "backend/passes/draw_context.hpp"
#include "backend/binders/render_records.hpp"
#include "engine/core/euler_transform.hpp"
#include "engine/selection/selection_input.hpp"
#include "utils/images/image_meta.hpp"

#include <glm/vec2.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace velmar::backend {
class Device;
class MeshWrapper;
struct Texture;
}  // namespace velmar::backend

namespace velmar::engine {

class TranslationComponent;

// The draw facility's camera for a camera record.
backend::draw::Camera3D to_camera3d(const backend::Camera& camera);

class AxisDraw3D {
public:
    class ICreateHandle {
    public:
        virtual ~ICreateHandle() = default;
        // A new empty mesh.
        virtual std::shared_ptr<backend::MeshWrapper> create() = 0;
    };

    enum Mode : std::int32_t { Move = 0, Scale = 1, Rotate = 2 };

    struct Axes {
        bool x = false;
        bool y = false;
        bool z = false;
        bool any() const { return x || y || z; }
    };

    // Makes "Axis Color" and the nine handle meshes through `create_handle`.
    AxisDraw3D(std::shared_ptr<ICreateHandle> create_handle, backend::Device& device);

    // After the last drawn frame has finished.
    std::shared_ptr<backend::Texture> output();
    // Hit test, drag and drawing of one frame; the flagged (hovered or held) axes.
    Axes draw(const backend::Camera& camera, const utils::ImgSize& image_size, TranslationComponent& translation);

    void set_input(const SelectionInput& input) { input_ = input; }
    // Any value but move and rotate scales.
    void set_mode(std::int32_t mode) { mode_ = mode; }
    std::int32_t mode() const { return mode_; }
    bool dragging() const { return drag_ == 1; }

    // y where red and alpha are above 240, else x where green is, else z where blue is.
    static Axes classify(const std::array<std::uint8_t, 4>& rgba);

private:
    using Triple = std::array<std::shared_ptr<backend::MeshWrapper>, 3>;

    Axes hit_test(const utils::ImgSize& image_size);
    Axes handle_drag(const backend::Camera& camera, const utils::ImgSize& image_size,
                     TranslationComponent& translation, const std::optional<EulerTransform>& world);
    Triple build_handles(std::int32_t tip);
    Axes held_axes() const { return {axis_x_, axis_y_, axis_z_}; }

    std::shared_ptr<ICreateHandle> create_handle_;
    // The axes captured by the current drag.
    bool axis_z_ = false;
    bool axis_y_ = false;
    bool axis_x_ = false;
    bool held_ = false;
    std::int32_t drag_ = 0;
    std::int32_t start_x_ = 0;
    std::int32_t start_y_ = 0;
    // The held handle's direction on the image at the drag's start, a unit vector in its pixels.
    glm::vec2 drag_direction_{1.0f, 0.0f};
    EulerTransform start_transform_;
    Triple move_handles_;
    Triple rotate_handles_;
    Triple scale_handles_;
    backend::Device* device_;
    std::shared_ptr<backend::Texture> colour_;
    backend::DrawContext draw_context_;
    SelectionInput input_;
    std::int32_t world_space_ = 1;
    std::int32_t mode_ = Move;
};

// Handles made through the installed render back end.
class CreateHandle final : public AxisDraw3D::ICreateHandle {
public:
    std::shared_ptr<backend::MeshWrapper> create() override;
};

}  // namespace velmar::engine
