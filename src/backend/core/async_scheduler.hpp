#pragma once
// A job that records its GPU work into a deferred context while a pass is recorded.
#include "platform/gpu/d3d11.hpp"

namespace velmar::backend {

class IAsyncScheduler {
public:
    virtual ~IAsyncScheduler() = default;
    virtual void run(gpu::ID3D11DeviceContext* ctx) = 0;
};

}  // namespace velmar::backend
