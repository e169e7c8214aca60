#include "backend/graph/device_factory.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/core/result_check.hpp"
#include "device_fixture.hpp"
#include "support/capture_sink.hpp"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

namespace velmar::backend {
namespace {

using namespace velmar::gpu;

DXGI_ADAPTER_DESC adapter(const wchar_t* text, std::uint64_t memory) {
    DXGI_ADAPTER_DESC d{};
    std::wcsncpy(d.Description, text, std::size(d.Description) - 1);
    d.DedicatedVideoMemory = memory;
    return d;
}

constexpr std::uint64_t GiB = 1ull << 30;

struct FakeAdapters {
    explicit FakeAdapters(std::vector<DXGI_ADAPTER_DESC> list) { set_fake_adapters(std::move(list)); }
    ~FakeAdapters() { clear_fake_adapters(); }
};

TEST(DeviceAdapterChoice, ChoosesAsTheOrderSays) {
    struct Case {
        const char* what;
        std::vector<DXGI_ADAPTER_DESC> adapters;
        const char* chosen;
    };
    const Case cases[] = {
        {"more memory wins among preferred",
         {adapter(L"NVIDIA small", 4 * GiB), adapter(L"NVIDIA big", 8 * GiB)}, "NVIDIA big"},
        {"a single plain adapter", {adapter(L"Mesa llvmpipe", 0)}, "Mesa llvmpipe"},
        {"preferred beats earlier plain ones whatever their memory",
         {adapter(L"Plain A", 16 * GiB), adapter(L"Plain B", 32 * GiB), adapter(L"AMD Radeon", 1 * GiB)},
         "AMD Radeon"},
        {"equal preferred: first enumerated",
         {adapter(L"AMD first", 2 * GiB), adapter(L"NVIDIA second", 2 * GiB)}, "AMD first"},
        {"plain adapters keep enumeration order",
         {adapter(L"Plain small", 1 * GiB), adapter(L"Plain big", 8 * GiB)}, "Plain small"},
        {"short AMD description is preferred", {adapter(L"Other", 8 * GiB), adapter(L"AMD", 0)}, "AMD"},
        {"lower-case prefixes are not preferred",
         {adapter(L"first", 0), adapter(L"amd lower", 8 * GiB), adapter(L"nvidia lower", 8 * GiB)}, "first"},
    };
    for (const auto& c : cases) {
        FakeAdapters fake(c.adapters);
        velmar::test::ScopedCapture cap("device");
        auto device = create_device();
        std::vector<std::string> logged;
        for (const auto& line : cap.sink().lines())
            if (line.message.rfind("Choosen Adapter ", 0) == 0) logged.push_back(line.message);
        EXPECT_EQ(logged, std::vector<std::string>{std::string("Choosen Adapter ") + c.chosen}) << c.what;
    }
}

TEST(DeviceAdapterChoice, NoAdapterIsAnAllocationError) {
    FakeAdapters fake({});
    velmar::test::ScopedCapture cap("backend");
    try {
        create_device();
        FAIL() << "no exception";
    } catch (const excpt::ResourceAllocationError& e) {
        EXPECT_STREQ(e.what(), "No DxAdapters");
    }
    EXPECT_TRUE(cap.contains("No DxAdapters", spdlog::level::err));
}

TEST(DeviceAdapterChoice, SortIsStableForEqualCandidates) {
    std::vector<AdapterCandidate> c{{false, 9, 0, L"a"}, {true, 1, 1, L"b"}, {false, 1, 2, L"c"}, {true, 5, 3, L"d"}};
    sort_adapter_candidates(c);
    std::vector<std::uint32_t> order;
    for (const auto& a : c) order.push_back(a.index);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{3, 1, 0, 2}));
}

using DeviceBasics = test::DeviceTest;

TEST_F(DeviceBasics, AnswersItsFixedQueries) {
    const auto info = device->api_info();
    EXPECT_EQ(info.version, 11);
    EXPECT_EQ(info.name, "Direct X");
    EXPECT_TRUE(device->first_capability());
    EXPECT_TRUE(device->second_capability());
    EXPECT_FALSE(device->first_reserved_factory());
    EXPECT_FALSE(device->second_reserved_factory());
    EXPECT_TRUE(device->create_immediate_context());
}

TEST_F(DeviceBasics, ForeignSurfaceGivesNoSwapChain) {
    velmar::test::ScopedCapture cap("device");
    EXPECT_FALSE(device->create_swap_chain(nullptr));
    EXPECT_TRUE(cap.contains("Surface Context Not Dx11 Derived", spdlog::level::err));
}

TEST_F(DeviceBasics, CurrentDeviceIsClearedWhenThatDeviceDies) {
    EXPECT_EQ(current_device(), dx().group.device.get());
    auto second = create_device();
    auto* second_raw = static_cast<DeviceDX11&>(*second).group.device.get();
    EXPECT_EQ(current_device(), second_raw);
    second.reset();
    EXPECT_EQ(current_device(), nullptr);
    // A removed-device failure now asks no dead device for its reason.
    velmar::test::ScopedCapture cap("device");
    EXPECT_ANY_THROW(check_hr(DXGI_ERROR_DEVICE_REMOVED));
    EXPECT_FALSE(cap.contains("Device Removed Reason"));
    // The older device's own destruction leaves a newer record alone.
    auto third = create_device();
    auto* third_raw = static_cast<DeviceDX11&>(*third).group.device.get();
    device.reset();
    EXPECT_EQ(current_device(), third_raw);
}

}  // namespace
}  // namespace velmar::backend
