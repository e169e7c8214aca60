#pragma once
// The drawing switch of an object.
#include "engine/core/component.hpp"

#include <memory>

namespace velmar::engine {

// Marks components whose objects can be drawn.
class IDrawable {
public:
    virtual ~IDrawable() = default;
    virtual void drawable() = 0;
};

class GraphicsComponent final : public IComponent, public IDrawable, public CompServiceHandle {
public:
    // Copies the switch and the owner lookup: until it is added somewhere, the copy reports the
    // source's owner.
    std::shared_ptr<IComponent> clone() override;
    void drawable() override {}

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled) { enabled_ = enabled; }

private:
    bool enabled_ = true;
};

}  // namespace velmar::engine
