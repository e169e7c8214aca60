#pragma once
// The textures binders put in registers nothing else filled: one "Blank Texture" and one
// "Shadow Texture" per device, 1 x 1, made on first use and shared by every binder. Sampling them
// reads zero wherever it samples, as a larger zeroed texture would, without zero-filling
// megabytes per binder.
#include <memory>
#include <mutex>

namespace velmar::backend {

template <int Kind>
class IDeviceContext;
struct Sampler;
struct Texture;

// A texture with a sampler of the default description.
struct Placeholder {
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Sampler> sampler;
};

class BinderPlaceholders {
public:
    // Made through `context` on first use; later calls return the same objects.
    const Placeholder& blank(IDeviceContext<0>& context);
    const Placeholder& shadow(IDeviceContext<0>& context);

private:
    std::mutex mutex_;
    Placeholder blank_;
    Placeholder shadow_;
};

}  // namespace velmar::backend
