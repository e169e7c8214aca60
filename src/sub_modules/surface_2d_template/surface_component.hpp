#pragma once
// Marks an object as a presentation surface; at most one surface of a scene is the primary window.
#include "engine/component.hpp"

#include <memory>

namespace velmar::vosk {

class SurfaceComponent final : public engine::IComponent, public engine::CompServiceHandle {
public:
    // Copies the flag and the owner lookup.
    std::shared_ptr<engine::IComponent> clone() override;

    bool is_primary() const { return primary_; }
    // Switching it on clears it on the other surfaces of the owner's scene (none without an owner).
    void set_primary(bool value);

private:
    bool primary_ = false;
};

}  // namespace velmar::vosk
