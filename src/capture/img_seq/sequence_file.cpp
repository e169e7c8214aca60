#include "capture/img_seq/sequence_file.hpp"

#include "capture/img_seq/img_seq_logger.hpp"

#include <stdexcept>

namespace velmar::img_seq {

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

SequenceSource::SequenceSource(const std::filesystem::path& path) : file_(path, std::ios::binary) {
    if (!file_.is_open()) throw std::runtime_error("Cannot Open File");
    file_.seekg(0, std::ios::end);
    file_size_ = static_cast<std::uint64_t>(file_.tellg());
    file_.seekg(0, std::ios::beg);

    std::uint32_t version = 0;
    file_.read(reinterpret_cast<char*>(&version), sizeof version);
    if (!file_ || version != sequence_version) throw std::runtime_error("Header Version No Match");

    // A file with no entry at all has no group to play.
    FrameRecord first = FrameRecord::blank();
    if (read_record(first)) read_ahead_ = load_group(first);
}

std::uint64_t SequenceSource::bytes_left() {
    const auto at = file_.tellg();
    if (at < 0) return 0;
    return file_size_ - static_cast<std::uint64_t>(at);
}

bool SequenceSource::read_record(FrameRecord& record) {
    FrameRecord read = record;
    file_.read(reinterpret_cast<char*>(&read), sizeof read);
    if (!file_) return false;
    record = read;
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
    // The size is checked before allocating, so a damaged count cannot ask for more than the
    // file holds, and a frame never carries fewer bytes than its description.
    const std::uint64_t count = record.image_bytes;
    if (count > bytes_left() || count < meta.buffer_size()) throw std::runtime_error("Not able to Read Image Buffer");
    std::vector<std::uint8_t> bytes(count);
    file_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    if (!file_) throw std::runtime_error("Not able to Read Image Buffer");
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
