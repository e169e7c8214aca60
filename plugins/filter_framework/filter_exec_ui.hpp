#pragma once
// A filter's panel: draws its controls with Dear ImGui into the window the host has open.
#include <string>

#include "filter_framework/image_filter.hpp"

namespace velmar::v_filter {

class IFilterExecUI {
public:
    virtual ~IFilterExecUI() = default;
    // Draws the controls and writes accepted edits into `filter`, which must come from the same
    // library (the host pairs panels and filters by panel name).
    virtual void exec_ui(ImageFilter* filter) = 0;
    // The panel name, also the key of filters and presets.
    virtual std::string name() const = 0;
};

template <class F>
class TFilterExecUI : public IFilterExecUI {
public:
    // Unchecked: the host only hands a panel filters of its own library.
    void exec_ui(ImageFilter* filter) final { exec_ui(static_cast<F*>(filter)); }
    virtual void exec_ui(F* filter) = 0;
};

}  // namespace velmar::v_filter
