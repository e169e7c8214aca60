#pragma once
// The descriptor sets of the immediate draw facility's programs: the vertex program's matrix and
// the pixel program's colour.
#include "backend/core/device_context.hpp"
#include "backend/binders/shader_binders.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <memory>

namespace velmar::backend::draw {

class IShaderBinder {
public:
    virtual ~IShaderBinder() = default;
    // Constant writes are then recorded on `context`; the sets stay locked to it until its
    // recording has executed.
    virtual void lock(IDeviceContext<1>& context) = 0;
    virtual void unlock() = 0;
    virtual void bind(IDeviceContext<1>& context) = 0;
};

// Vertex cb0: model-view-projection (64 bytes). Pixel cb0: colour (16). No placeholders.
class AmbientBinder final : public IShaderBinder {
public:
    explicit AmbientBinder(IDeviceContext<0>& context);

    // Vertex set, then pixel set.
    void lock(IDeviceContext<1>& context) override;
    void unlock() override;
    // Pixel set, then vertex set, both at offset 0.
    void bind(IDeviceContext<1>& context) override;

    void set_mvp(const glm::mat4& mvp);
    void set_color(const std::array<float, 4>& rgba);
    void bind_vertex_set(IDeviceContext<1>& context);
    void bind_pixel_set(IDeviceContext<1>& context);

    IDescriptorSet& vertex_set() const { return sets_[0]; }
    IDescriptorSet& pixel_set() const { return sets_[1]; }

private:
    BinderSets sets_;
};

}  // namespace velmar::backend::draw
