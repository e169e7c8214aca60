/*
 * Finds a media source's input target by casting and reads or writes its response time as a count
 * of milliseconds; a source without a target reads as nothing and ignores writes.
 */
#include "sub_modules/surface_2d_template/input_setting.hpp"

#include "media/core/media_input.hpp"

#include <chrono>

namespace velmar::vosk {

namespace {

// A null source casts to null too, so both callers need just one null check.
m_inter::Iinput* input_of(const std::shared_ptr<media::IMediaSource>& source) {
    auto* capable = dynamic_cast<m_inter::IMediaSource*>(source.get());
    if (!capable) return nullptr;
    auto input = capable->input();
    return input ? *input : nullptr;
}

}  // namespace

std::optional<std::int32_t> input_setting(const std::shared_ptr<media::IMediaSource>& source) {
    auto* input = input_of(source);
    if (!input) return std::nullopt;
    return static_cast<std::int32_t>(input->response_time().count());
}

void set_input_setting(const std::shared_ptr<media::IMediaSource>& source, std::int32_t value) {
    if (auto* input = input_of(source)) input->set_response_time(std::chrono::milliseconds(value));
}

}  // namespace velmar::vosk
