#pragma once
// Waiting for a device's queued GPU work.
#include "backend/device/device.hpp"

#include <gtest/gtest.h>

namespace velmar::test {

// Returns once everything queued so far has run: a staging map waits for the copy into it, which
// runs after all earlier work (a fresh staging texture alone waits for nothing).
inline void finish_gpu(gpu::ID3D11Device* device, gpu::ID3D11DeviceContext* immediate) {
    gpu::D3D11_TEXTURE2D_DESC d{};
    d.Width = d.Height = 1;
    d.MipLevels = d.ArraySize = 1;
    d.Format = gpu::DXGI_FORMAT_R8G8B8A8_UNORM;
    d.SampleDesc = {1, 0};
    d.Usage = gpu::D3D11_USAGE_DEFAULT;
    gpu::ComPtr<gpu::ID3D11Texture2D> source;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, source.put()), gpu::S_OK);
    d.Usage = gpu::D3D11_USAGE_STAGING;
    d.CPUAccessFlags = gpu::D3D11_CPU_ACCESS_READ;
    gpu::ComPtr<gpu::ID3D11Texture2D> staging;
    ASSERT_EQ(device->CreateTexture2D(&d, nullptr, staging.put()), gpu::S_OK);
    immediate->CopyResource(staging.get(), source.get());
    gpu::D3D11_MAPPED_SUBRESOURCE mapped{};
    ASSERT_EQ(immediate->Map(staging.get(), 0, gpu::D3D11_MAP_READ, 0, &mapped), gpu::S_OK);
    immediate->Unmap(staging.get(), 0);
}

}  // namespace velmar::test
