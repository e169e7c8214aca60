#pragma once
#include "platform/gpu/d3d11.hpp"

#include <mutex>

namespace velmar::backend {

// The device, its immediate context and the mutex that serialises every use of that context
// between threads (present, command-list execution, uploads, reads, copies).
struct DevGroup {
    gpu::ComPtr<gpu::ID3D11Device> device;
    std::mutex mutex;
    gpu::ComPtr<gpu::ID3D11DeviceContext> immediate;
};

}  // namespace velmar::backend
