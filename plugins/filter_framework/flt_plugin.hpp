#pragma once
// The filter plug-in base: makes the filter, its panel and its JSON converters.
#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>

#include "filter_framework/filter_exec_ui.hpp"
#include "filter_framework/filter_json.hpp"
#include "filter_framework/image_filter.hpp"
#include "filter_framework/plugin.hpp"

namespace velmar::v_filter {

class FltPlugin : public vosk::IPlugin {
public:
    explicit FltPlugin(std::string_view name);
    ~FltPlugin() override;

    std::string name() const override;

    virtual std::unique_ptr<ImageFilter> create_filter() = 0;
    virtual std::unique_ptr<IFilterExecUI> create_exec_ui() = 0;
    virtual std::unique_ptr<IFilterSerializer> create_serializer() = 0;
    virtual std::unique_ptr<IFilterDeserializer> create_deserializer() = 0;
    // Make `context` this library's current Dear ImGui context (the library's own global).
    virtual void set_imgui_context(ImGuiContext* context) = 0;
    // Route every Dear ImGui allocation made inside this library through the host's functions.
    virtual void set_imgui_allocators(ImGuiMemAllocFunc alloc_func, ImGuiMemFreeFunc free_func,
                                      void* user_data) = 0;

protected:
    std::string plugin_name;
};

// The six operations for a library with one filter class F, panel P, serializer S and
// deserializer D. Inline on purpose: instantiated inside each library, so the Dear ImGui calls
// reach that library's own Dear ImGui globals.
template <class F, class P, class S, class D>
class TFltPlugin : public FltPlugin {
public:
    using FltPlugin::FltPlugin;

    std::unique_ptr<ImageFilter> create_filter() override { return std::make_unique<F>(); }
    std::unique_ptr<IFilterExecUI> create_exec_ui() override { return std::make_unique<P>(); }
    std::unique_ptr<IFilterSerializer> create_serializer() override { return std::make_unique<S>(); }
    std::unique_ptr<IFilterDeserializer> create_deserializer() override {
        return std::make_unique<D>();
    }
    void set_imgui_context(ImGuiContext* context) override { ImGui::SetCurrentContext(context); }
    void set_imgui_allocators(ImGuiMemAllocFunc alloc_func, ImGuiMemFreeFunc free_func,
                              void* user_data) override {
        ImGui::SetAllocatorFunctions(alloc_func, free_func, user_data);
    }
};

}  // namespace velmar::v_filter
