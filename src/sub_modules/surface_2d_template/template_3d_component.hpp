#pragma once
// Marks an object as a 3D template: a slot whose content is its child objects.
#include "engine/core/component.hpp"
#include "engine/scene/game_object.hpp"

#include <memory>

namespace velmar::vosk {

class Template3DComponent final : public engine::IComponent, public engine::CompServiceHandle {
public:
    // Not copied: an empty pointer.
    std::shared_ptr<engine::IComponent> clone() override { return nullptr; }

    // The owner's first child; empty without an owner or children.
    std::shared_ptr<engine::IGameObject> sub_object() const;
};

}  // namespace velmar::vosk
