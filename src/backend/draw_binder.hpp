#pragma once
// The descriptor sets of the immediate draw facility's programs: the vertex program's matrix and
// the pixel program's colour.
#include "backend/device_context.hpp"

#include <gsl/span>

#include <cstddef>
#include <memory>

namespace velmar::backend {

class IDescriptorSet;

namespace draw {

class IShaderBinder {
public:
    virtual ~IShaderBinder() = default;
    // Constant writes are then recorded on `context`; the sets stay locked to it until its
    // recording has executed.
    virtual void lock(IDeviceContext<1>& context) = 0;
    virtual void unlock() = 0;
    virtual void bind(IDeviceContext<1>& context) = 0;
};

class AmbientBinder final : public IShaderBinder {
public:
    // Both sets are made through the immediate context, each for its own stage, without register
    // offsetting.
    explicit AmbientBinder(IDeviceContext<0>& context);

    // Vertex set, then pixel set. A context that is not a deferred DX11 context: std::bad_cast.
    void lock(IDeviceContext<1>& context) override;
    void unlock() override;
    // Pixel set, then vertex set, both at offset 0.
    void bind(IDeviceContext<1>& context) override;

    // 64 bytes to vertex constant buffer 0; 16 bytes to pixel constant buffer 0.
    void set_mvp(gsl::span<const std::byte> matrix);
    void set_color(gsl::span<const std::byte> color);
    void bind_vertex_set(IDeviceContext<1>& context);
    void bind_pixel_set(IDeviceContext<1>& context);

    std::shared_ptr<IDescriptorSet> vertex;
    std::shared_ptr<IDescriptorSet> pixel;
};

}  // namespace draw
}  // namespace velmar::backend
