#pragma once
// The image-sequence file: a u32 version (1), then frame entries to the end of the file, each a
// 272-byte record followed by its image bytes. Entries are grouped by the record's flags.
#include "capture/img_seq/input_stream.hpp"
#include "utils/images/image.hpp"
#include "utils/images/image_meta.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace velmar::img_seq {

inline constexpr std::uint32_t sequence_version = 1;

// One frame record as it lies in the file (little-endian, read raw).
struct FrameRecord {
    utils::ImageMetaData meta;
    std::uint64_t value = 0;        // carried with the image, not interpreted
    std::uint64_t image_bytes = 0;  // bytes that follow the record
    std::uint8_t group_start = 0;
    std::uint8_t same_group = 0;
    std::uint8_t stop = 0;
    std::uint8_t unused[5]{};

    // A 0 × 0 RGBA8 description with every flag clear.
    static FrameRecord blank();
};

static_assert(sizeof(FrameRecord) == 272, "the frame record is read raw from the file");
static_assert(offsetof(FrameRecord, value) == 248 && offsetof(FrameRecord, image_bytes) == 256);
static_assert(offsetof(FrameRecord, group_start) == 264 && offsetof(FrameRecord, stop) == 266);
static_assert(std::is_trivially_copyable_v<FrameRecord>);

class ISequenceSource {
public:
    // One loaded group of frames, in file order.
    class IBuffer {
    public:
        virtual ~IBuffer() = default;
        virtual bool empty() const = 0;
        virtual std::size_t size() const = 0;
        // The first entry, removed; precondition: not empty.
        virtual std::pair<std::uint64_t, utils::Image> pop() = 0;
    };

    virtual ~ISequenceSource() = default;
    // The group read ahead (none after the last), reading the one after it.
    virtual std::shared_ptr<IBuffer> next() = 0;
    // Drops and returns the group read ahead.
    virtual std::shared_ptr<IBuffer> previous() = 0;
};

class SequenceSource final : public ISequenceSource {
public:
    class Buffer final : public IBuffer {
    public:
        bool empty() const override { return entries_.empty(); }
        std::size_t size() const override { return entries_.size(); }
        std::pair<std::uint64_t, utils::Image> pop() override;
        void push(std::uint64_t value, utils::Image&& image) { entries_.emplace_back(value, std::move(image)); }

    private:
        std::deque<std::pair<std::uint64_t, utils::Image>> entries_;
    };

    // Opens the file and loads its first group. std::runtime_error "Cannot Open File",
    // "Header Version No Match", "Not able to Read Image Buffer" (an entry with fewer image bytes
    // than its description needs, or than the file holds), "Invalid Image Description" (a record
    // that describes no image).
    explicit SequenceSource(const std::filesystem::path& path);
    // The same over a stream of the file's bytes.
    explicit SequenceSource(std::unique_ptr<IInputStream> stream);

    std::shared_ptr<IBuffer> next() override;
    std::shared_ptr<IBuffer> previous() override;

private:
    std::shared_ptr<Buffer> load_group(const FrameRecord& header);
    utils::Image read_image(const FrameRecord& record);
    // False on a short read (the end of the file).
    bool read_record(FrameRecord& record);

    std::unique_ptr<IInputStream> in_;
    std::shared_ptr<Buffer> read_ahead_;
    // The header of the group after the read-ahead one; none when the sequence ends before it.
    std::optional<FrameRecord> pending_;
};

}  // namespace velmar::img_seq
