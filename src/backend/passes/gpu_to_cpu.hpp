#pragma once
// Reads rendered textures back into CPU images without waiting for the frame just drawn: each
// read is started on a deferred context and collected later, oldest first.
#include "backend/core/device_context.hpp"
#include "backend/passes/texture_copy_pass.hpp"
#include "utils/images/image_meta.hpp"

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <optional>

namespace velmar::backend {

class Device;
struct Texture;

namespace tex_utils {

class GpuToCpu {
public:
    explicit GpuToCpu(Device& device);
    ~GpuToCpu();
    GpuToCpu(const GpuToCpu&) = delete;
    GpuToCpu& operator=(const GpuToCpu&) = delete;

    // Starts a read of `level` of `texture` at `size`. A texture of another size is first drawn
    // to that size; its read starts at the next call, so its images arrive one call later.
    // std::out_of_range for a level the texture does not have.
    void schedule_transfer(const std::shared_ptr<Texture>& texture, const utils::ImgSize& size, std::uint32_t level,
                           TextureCopyPass::Fit fit = TextureCopyPass::Fit::stretch);
    // The images of the oldest read (waiting for it if it has not finished); empty when nothing
    // is pending. excpt::InvalidFlowError "Texture not Scheduled for CPU Transfer" for an entry
    // without a result.
    ImageList take_ready();
    std::size_t pending() const { return transfers_.size(); }

private:
    void start_read(const std::shared_ptr<Texture>& texture, std::uint32_t level);

    Device& device_;
    TextureCopyPass copy_pass_;
    // The level to read from the copy pass's target before the next request, when the last
    // request needed scaling.
    std::optional<std::uint32_t> pending_level_;
    std::deque<std::future<ImageList>> transfers_;
};

}  // namespace tex_utils
}  // namespace velmar::backend
