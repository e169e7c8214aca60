#pragma once
// A screen in the scene: a texture-mode screen record in the render system that a pipe fills.
#include "engine/core/component.hpp"

#include <cstdint>
#include <memory>
#include <utility>

namespace velmar::backend {
class ITexture2DWrap;
class Screen;
}  // namespace velmar::backend

namespace velmar::engine {

class ScreenComponent final : public IComponent, public CompServiceHandle {
public:
    // A screen named "Screen" of that size in texture mode (0).
    ScreenComponent(float width, float height);
    ~ScreenComponent() override;
    ScreenComponent(const ScreenComponent&) = delete;
    ScreenComponent& operator=(const ScreenComponent&) = delete;

    // A new screen of this one's size, in texture mode, with an output of its own.
    std::shared_ptr<IComponent> clone() override;

    std::pair<float, float> size();
    void set_size(float width, float height);
    std::int32_t screen_type();
    // Stored as given: only 1 makes a window.
    void set_screen_type(std::int32_t mode);
    // Empty until the screen's first render.
    std::shared_ptr<backend::ITexture2DWrap> texture();

    std::uint32_t id = 0;

private:
    backend::Screen& record();
};

}  // namespace velmar::engine
