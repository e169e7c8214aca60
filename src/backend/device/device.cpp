/*
 * Brings up Direct3D 11 as a chain: factory, adapter, device with immediate context, then the
 * managers that work on that device. Each link takes the result of the one before it, so the
 * constructor depends on the order in which the class declares its members. A failing step logs
 * and throws, and the members already built are released by unwinding. The finished device is
 * recorded as the current one until the destructor clears that record.
 */
#include "backend/device/device.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/backend_logger.hpp"
#include "backend/core/device_logger.hpp"
#include "backend/core/result_check.hpp"
#include "platform/gpu/device.hpp"

#include <algorithm>
#include <cwchar>
#include <stdexcept>

namespace velmar::backend {

using namespace velmar::gpu;

namespace {

[[noreturn]] void fail_allocation(const char* message) {
    backend_logger()->error("{}", message);
    throw excpt::ResourceAllocationError(message);
}

// UTF-8 of a wide string; std::range_error for a value that is no code point.
std::string narrow(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        const auto c = static_cast<std::uint32_t>(wc);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) throw std::range_error("wstring_convert::to_bytes");
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes carry 5 + 6 bits: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4 + 6 + 6 bits: U+20AC becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

ComPtr<IDXGIFactory> make_factory() {
    ComPtr<IDXGIFactory> factory;
    if (FAILED(CreateDXGIFactory(factory.put()))) fail_allocation("Cannot Create DXGI Factory");
    return factory;
}

ComPtr<IDXGIAdapter> choose_adapter(IDXGIFactory* factory) {
    std::vector<AdapterCandidate> candidates;
    // DXGI gives no adapter count, so the index climbs until it answers DXGI_ERROR_NOT_FOUND.
    for (UINT index = 0;; ++index) {
        ComPtr<IDXGIAdapter> adapter;
        if (factory->EnumAdapters(index, adapter.put()) == DXGI_ERROR_NOT_FOUND) break;
        DXGI_ADAPTER_DESC desc{};
        adapter->GetDesc(&desc);
        // The length is bounded by the array, so a description that fills it without a terminator
        // is not read past its end.
        std::wstring description(desc.Description, wcsnlen(desc.Description, std::size(desc.Description)));
        candidates.push_back({is_preferred_adapter(description), desc.DedicatedVideoMemory, index,
                              std::move(description)});
    }
    if (candidates.empty()) fail_allocation("No DxAdapters");
    sort_adapter_candidates(candidates);
    const auto& chosen = candidates.front();
    device_logger()->info("Choosen Adapter {}", narrow(chosen.description));
    ComPtr<IDXGIAdapter> adapter;
    // The candidates kept just the index, not the adapter, so the winner is fetched again from the
    // same factory.
    if (FAILED(factory->EnumAdapters(chosen.index, adapter.put()))) fail_allocation("Problem Retreived GI Adapter");
    return adapter;
}

DevGroup make_group(IDXGIAdapter* adapter) {
    static constexpr D3D_FEATURE_LEVEL levels[] = {D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_1,
                                                   D3D_FEATURE_LEVEL_10_0};
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> immediate;
    D3D_FEATURE_LEVEL reached{};
    // With an explicit adapter the driver type has to be D3D_DRIVER_TYPE_UNKNOWN;
    // D3D_DRIVER_TYPE_HARDWARE would be refused as an invalid argument. Feature levels are tried
    // in array order, so 11_0 is taken where the adapter has it.
    const HRESULT hr = D3D11CreateDevice(adapter, D3D_DRIVER_TYPE_UNKNOWN, nullptr, 0, levels, 3, D3D11_SDK_VERSION,
                                         device.put(), &reached, immediate.put());
    // Refused arguments raise InvalidConfigError, the other failures ResourceAllocationError, so a
    // caller can tell them apart.
    if (hr == E_INVALIDARG) {
        const char* message = "Invalid Args during Device Creation";
        device_logger()->error("{}", message);
        backend_logger()->error("{}", message);
        throw excpt::InvalidConfigError(message);
    }
    if (hr == DXGI_ERROR_SDK_COMPONENT_MISSING) {
        const char* message = "Error SDK Component Missing";
        device_logger()->error("{}", message);
        fail_allocation(message);
    }
    if (FAILED(hr)) fail_allocation("Failed to Create D3D11 Device");
    return DevGroup{std::move(device), {}, std::move(immediate)};
}

}  // namespace

bool is_preferred_adapter(const std::wstring& description) {
    // The match is case-sensitive and looks at the start alone: a vendor name further along does
    // not count.
    return description.starts_with(L"NVIDIA") || description.starts_with(L"AMD");
}

void sort_adapter_candidates(std::vector<AdapterCandidate>& candidates) {
    // Two candidates that are not preferred compare as equal, which is what leaves them in
    // enumeration order. Unpreferred 8 GB, preferred 4 GB and preferred 12 GB at indices 0, 1, 2
    // come out as 2, 1, 0.
    std::stable_sort(candidates.begin(), candidates.end(), [](const AdapterCandidate& a, const AdapterCandidate& b) {
        return a.preferred && (!b.preferred || a.dedicated_video_memory > b.dedicated_video_memory);
    });
}

// The managers receive the device out of group, and pipelines also takes shaders, so neither may
// be declared after its users.
DeviceDX11::DeviceDX11()
    : factory(make_factory()),
      adapter(choose_adapter(factory.get())),
      group(make_group(adapter.get())),
      meshes(group.device.get()),
      textures(group.device.get()),
      samplers(group),
      shaders(group.device.get()),
      pipelines(shaders, group),
      semaphore(std::make_unique<SemaphoreWrap::EmptyImpl>()) {
    // Recorded only once nothing can fail any more, so the record never names a device that
    // was released during a failed construction.
    set_current_device(group.device.get());
}

DeviceDX11::~DeviceDX11() {
    // The members are still alive in the destructor body, so the device can be asked. The reason
    // is a success code unless the device was lost.
    const HRESULT reason = group.device->GetDeviceRemovedReason();
    if (FAILED(reason)) device_logger()->error("HR Error {}", hresult_message(reason));
    clear_current_device(group.device.get());
}

void DeviceDX11::drop_queued_drawing() {
    if (group.device) gpu::to_impl(group.device.get())->gl().drop_drawing();
}

}  // namespace velmar::backend
