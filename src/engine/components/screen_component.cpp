/*
 * Creates a screen record in the screen service and reaches it by id for its size, mode and output
 * texture. The constructor fills the record, and the destructor erases it if both the back end and
 * the record still exist.
 */
#include "engine/components/screen_component.hpp"

#include "backend/system/screen.hpp"
#include "backend/system/screen_service.hpp"
#include "engine/core/render_backend_holder.hpp"

namespace velmar::engine {

namespace {
backend::screen_::IScreenService& screens() { return render_backend()->render_system().screen_service(); }
}  // namespace

ScreenComponent::ScreenComponent(float width, float height) {
    auto [new_id, screen] = screens().create("Screen");
    id = new_id;
    backend::Screen& r = screen.get();
    r.width = width;
    r.height = height;
    r.mode = backend::Screen::TextureOutput;
}

ScreenComponent::~ScreenComponent() {
    if (!*render_backend_slot()) return;
    if (screens().find(id)) screens().erase(id);
}

// The constructor sets the mode, so the source's is not carried over: an 800 by 600 screen in mode
// 1 gives an 800 by 600 copy in mode 0.
std::shared_ptr<IComponent> ScreenComponent::clone() {
    const auto [width, height] = size();
    return std::make_shared<ScreenComponent>(width, height);
}

// Needs the record to be present; the destructor, which cannot assume that, tests find() itself.
backend::Screen& ScreenComponent::record() { return screens().find(id)->get(); }

std::pair<float, float> ScreenComponent::size() {
    const auto& r = record();
    return {r.width, r.height};
}

void ScreenComponent::set_size(float width, float height) {
    auto& r = record();
    r.width = width;
    r.height = height;
}

std::int32_t ScreenComponent::screen_type() { return record().mode; }
void ScreenComponent::set_screen_type(std::int32_t mode) { record().mode = mode; }
std::shared_ptr<backend::ITexture2DWrap> ScreenComponent::texture() { return record().output(); }

}  // namespace velmar::engine
