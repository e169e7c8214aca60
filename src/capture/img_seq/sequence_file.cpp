#include "capture/img_seq/sequence_file.hpp"

#include "capture/img_seq/img_seq_logger.hpp"

#include <array>
#include <cstring>
#include <stdexcept>

namespace velmar::img_seq {
namespace {

// A plain record's bytes, to be read raw.
template <class T>
gsl::span<std::uint8_t> bytes_of(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<std::uint8_t*>(&value), sizeof value};
}

}  // namespace

FrameRecord FrameRecord::blank() {
    FrameRecord record;
    record.meta = utils::ImageMetaData({0, 0}, utils::pixel::RGBA8);
    return record;
}

std::pair<std::uint64_t, utils::Image> SequenceSource::Buffer::pop() {
    auto entry = std::move(entries_.front());
    entries_.pop_front();
    return entry;
}

SequenceSource::SequenceSource(const std::filesystem::path& path) : SequenceSource(open_input_stream(path)) {}

SequenceSource::SequenceSource(std::unique_ptr<IInputStream> stream) : in_(std::move(stream)) {
    if (!in_) throw std::runtime_error("Cannot Open File");
    std::uint32_t version = 0;
    if (!in_->read(bytes_of(version)) || version != sequence_version)
        throw std::runtime_error("Header Version No Match");

    // A file with no entry at all has no group to play.
    FrameRecord first = FrameRecord::blank();
    if (read_record(first)) read_ahead_ = load_group(first);
}

bool SequenceSource::read_record(FrameRecord& record) {
    std::array<std::uint8_t, sizeof(FrameRecord)> raw{};
    if (!in_->read(raw)) return false;
    // The format's flags are bools: a byte other than 0 or 1 is no value of theirs.
    constexpr std::size_t format_at = offsetof(FrameRecord, meta) + offsetof(utils::ImageMetaData, format);
    for (const std::size_t flag : {offsetof(utils::pixel::Format, is_float), offsetof(utils::pixel::Format, planar)})
        if (raw[format_at + flag] > 1) throw std::runtime_error("Invalid Image Description");
    std::memcpy(&record, raw.data(), raw.size());
    return true;
}

utils::Image SequenceSource::read_image(const FrameRecord& record) {
    utils::ImageMetaData meta;
    try {
        // Rebuilding the description checks the format and the row steps read from the file.
        meta = utils::ImageMetaData(record.meta.size, record.meta.format, record.meta.steps);
    } catch (const std::exception&) {
        throw std::runtime_error("Invalid Image Description");
    }
    // A frame never carries fewer bytes than its description. The bytes are read in pieces, so a
    // damaged count cannot make us allocate much more than the file holds.
    const std::uint64_t count = record.image_bytes;
    if (count < meta.buffer_size()) throw std::runtime_error("Not able to Read Image Buffer");
    constexpr std::uint64_t piece = 16u << 20;
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < count) {
        const std::size_t at = bytes.size();
        bytes.resize(at + static_cast<std::size_t>(std::min(piece, count - at)));
        if (!in_->read(gsl::span(bytes).subspan(at))) throw std::runtime_error("Not able to Read Image Buffer");
    }
    return utils::Image(meta, std::move(bytes));
}

std::shared_ptr<SequenceSource::Buffer> SequenceSource::load_group(const FrameRecord& header) {
    auto group = std::make_shared<Buffer>();
    group->push(header.value, read_image(header));
    pending_.reset();
    for (;;) {
        FrameRecord record = FrameRecord::blank();
        if (!read_record(record)) break;
        if (!record.same_group) {
            // A record that neither continues a group nor starts one ends the sequence: what
            // follows it has no header to be read with.
            if (record.group_start && !record.stop) pending_ = record;
            break;
        }
        group->push(record.value, read_image(record));
    }
    return group;
}

std::shared_ptr<ISequenceSource::IBuffer> SequenceSource::next() {
    auto group = std::move(read_ahead_);
    read_ahead_.reset();
    if (group && pending_) {
        const FrameRecord header = *pending_;
        read_ahead_ = load_group(header);
    }
    return group;
}

std::shared_ptr<ISequenceSource::IBuffer> SequenceSource::previous() {
    img_seq_logger()->debug("Previous Buffer Not Implemented");
    auto group = std::move(read_ahead_);
    read_ahead_.reset();
    return group;
}

}  // namespace velmar::img_seq
