#pragma once
// The property panel of one component type, drawn into the current window for one live component.
#include <memory>

namespace velmar::ui {

template <class T>
class IUI {
public:
    virtual void render(const std::shared_ptr<T>& component) = 0;

protected:
    // Panels are owned as the shared objects they were made as, never deleted through this base.
    ~IUI() = default;
};

}  // namespace velmar::ui
