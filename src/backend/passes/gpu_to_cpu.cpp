/*
 * Turns texture reads into a queue of futures: scheduling pushes at the back, take_ready pops the
 * front and blocks on it. A texture already of the requested size is read at once. Another size
 * goes through the single copy pass, and its read joins the queue at the start of the next
 * schedule_transfer, ahead of that request's own, so results keep request order.
 */
#include "backend/passes/gpu_to_cpu.hpp"

#include "backend/core/backend_errors.hpp"
#include "backend/device/device.hpp"
#include "backend/core/texture_types.hpp"

#include <utility>

namespace velmar::backend::tex_utils {

GpuToCpu::GpuToCpu(Device& device) : device_(device), copy_pass_(device) {}

GpuToCpu::~GpuToCpu() {
    // Reads still in flight finish before their results go.
    for (auto& transfer : transfers_)
        if (transfer.valid()) transfer.wait();
}

void GpuToCpu::start_read(const std::shared_ptr<Texture>& texture, std::uint32_t level) {
    const ImageView& view = texture->views.at(level);
    auto context = device_.create_deferred_context();
    context->begin();
    auto result = context->read_image_view(view);
    context->end();
    context->submit();
    transfers_.push_back(std::move(result));
}

void GpuToCpu::schedule_transfer(const std::shared_ptr<Texture>& texture, const utils::ImgSize& size,
                                 std::uint32_t level, TextureCopyPass::Fit fit) {
    // Taking the level also clears it. With request A scaled and then B unscaled, the queue is
    // empty after A and holds A, B after B.
    if (const auto level_read = std::exchange(pending_level_, std::nullopt)) {
        // The copy pass holds the previous request's scaled image.
        copy_pass_.wait();
        start_read(copy_pass_.target(), *level_read);
    }
    const ImageView& view = texture->views.at(level);
    if (view.meta.size == size) {
        start_read(texture, level);
        return;
    }
    copy_pass_.copy(texture, size, fit);
    pending_level_ = level;
}

ImageList GpuToCpu::take_ready() {
    if (transfers_.empty()) return {};
    auto transfer = std::move(transfers_.front());
    transfers_.pop_front();
    if (!transfer.valid()) throw excpt::InvalidFlowError("Texture not Scheduled for CPU Transfer");
    // The entry has already left the queue, so a failed read throws here once and later reads stay
    // collectable.
    return transfer.get();
}

}  // namespace velmar::backend::tex_utils
