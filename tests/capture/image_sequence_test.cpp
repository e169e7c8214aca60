// The image-sequence source plays the groups of a sequence file step by step.
#include "capture/img_seq/image_sequence_source.hpp"
#include "fuzz/sequence_harness.hpp"
#include "support/fuzz_corpus.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>

using namespace velmar;
using velmar::img_seq::FrameRecord;

namespace {

enum Flags : std::uint8_t { none = 0, same = 1, start = 2, stop = 4 };

struct Entry {
    std::uint8_t shade;  // every byte of the 2 x 2 RGBA image
    std::uint8_t flags;
    std::int64_t bytes_delta = 0;  // image bytes written beyond (or short of) the description's
};

// Writes a sequence file of 2 x 2 RGBA images.
void write_sequence(const std::filesystem::path& file, const std::vector<Entry>& entries,
                    std::uint32_t version = 1) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&version), sizeof version);
    for (const auto& e : entries) {
        FrameRecord record = FrameRecord::blank();
        record.meta = utils::ImageMetaData({2, 2}, utils::pixel::RGBA8);
        record.value = e.shade;
        record.image_bytes = static_cast<std::uint64_t>(16 + e.bytes_delta);
        record.same_group = (e.flags & same) != 0;
        record.group_start = (e.flags & start) != 0;
        record.stop = (e.flags & stop) != 0;
        out.write(reinterpret_cast<const char*>(&record), sizeof record);
        const std::vector<char> pixels(std::min<std::int64_t>(16 + e.bytes_delta, 16), static_cast<char>(e.shade));
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    }
}

class ImageSequenceTest : public ::testing::Test {
protected:
    std::shared_ptr<img_seq::MSource> open(const std::vector<Entry>& entries) {
        write_sequence(file, entries);
        auto source = img_seq::make_image_sequence_source(file);
        source->set_state(media::MediaState::running);
        return source;
    }

    // The shade of the next frame; -1 when none is served.
    static int next_shade(img_seq::MSource& source) {
        auto frame = source.video_frame();
        if (!frame) return -1;
        const utils::Image& image = *frame->payload;
        EXPECT_EQ(image.meta.size, (utils::ImgSize{2, 2}));
        EXPECT_EQ(image.data.front(), image.data.back());
        return image.data.front();
    }

    static std::vector<int> shades(img_seq::MSource& source, int count) {
        std::vector<int> out;
        for (int i = 0; i < count; ++i) out.push_back(next_shade(source));
        return out;
    }

    static bool right_key(img_seq::MSource& source) {
        return (*source.input())->key_press(input::Key_code::Right);
    }

    test::TempDir dir;
    std::filesystem::path file = dir / "steps.seq";
};

TEST_F(ImageSequenceTest, OneGroupPlaysForwardThenHoldsItsLastImage) {
    auto source = open({{1, none}, {2, same}, {3, same}});
    EXPECT_EQ(shades(*source, 5), (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_TRUE(right_key(*source));  // no further group: nothing changes
    EXPECT_EQ(shades(*source, 2), (std::vector<int>{3, 3}));
}

TEST_F(ImageSequenceTest, NextGroupShowsAfterTheImageCurrentAtTheEvent) {
    auto source = open({{1, none}, {2, same}, {3, same}, {10, start}, {11, same}});
    EXPECT_EQ(next_shade(*source), 1);
    EXPECT_TRUE(right_key(*source));
    EXPECT_EQ(shades(*source, 4), (std::vector<int>{2, 10, 11, 11}));
}

TEST_F(ImageSequenceTest, MouseMovesOnOtherKeysDoNot) {
    auto source = open({{1, none}, {10, start}, {20, start}});
    auto* input = *source->input();
    EXPECT_FALSE(input->key_press(input::Key_code::Left));
    EXPECT_FALSE(input->key_press(input::Key_code::Space));
    EXPECT_EQ(shades(*source, 2), (std::vector<int>{1, 1}));
    EXPECT_TRUE(input->mouse_click(0, {5, 5}));
    EXPECT_EQ(shades(*source, 2), (std::vector<int>{1, 10}));
    EXPECT_TRUE(input->mouse_click(1, {0, 0}));
    EXPECT_EQ(shades(*source, 2), (std::vector<int>{10, 20}));
    EXPECT_EQ(input->response_time(), std::chrono::milliseconds(10));
}

TEST_F(ImageSequenceTest, StopFlagAndUnflaggedRecordEndTheSequence) {
    struct Case {
        const char* name;
        std::vector<Entry> entries;
    };
    const std::vector<Case> cases = {
        {"stop flag on the next header", {{1, none}, {10, start | stop}, {11, same}}},
        {"record neither continuing nor starting a group", {{1, none}, {9, none}, {10, start}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = open(c.entries);
        EXPECT_EQ(next_shade(*source), 1);
        EXPECT_TRUE(right_key(*source));
        EXPECT_EQ(shades(*source, 3), (std::vector<int>{1, 1, 1}));
        source->set_state(media::MediaState::stopped);
    }
}

TEST_F(ImageSequenceTest, StoppedServesNothingAndReplayStartsAtTheFirstFrame) {
    write_sequence(file, {{1, none}, {2, same}, {10, start}});
    auto source = img_seq::make_image_sequence_source(file);
    auto stream = source->video_stream(0);
    EXPECT_EQ(source->video_stream(1), nullptr);
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{10, 10}));
    EXPECT_EQ(stream->next_frame().status, media::FrameStatus::unavailable);
    EXPECT_FALSE(right_key(*source));

    EXPECT_TRUE(source->set_state(media::MediaState::running));
    EXPECT_EQ(stream->image_size(), (utils::ImgSize{2, 2}));
    EXPECT_TRUE(right_key(*source));
    EXPECT_EQ(shades(*source, 3), (std::vector<int>{1, 10, 10}));

    // A pause leaves the playback as it is; a stop and a play open the file again.
    EXPECT_TRUE(source->set_state(media::MediaState::paused));
    EXPECT_EQ(next_shade(*source), 10);
    EXPECT_TRUE(source->set_state(media::MediaState::stopped));
    EXPECT_EQ(next_shade(*source), -1);
    EXPECT_TRUE(source->set_state(media::MediaState::running));
    EXPECT_EQ(shades(*source, 3), (std::vector<int>{1, 2, 2}));
}

TEST_F(ImageSequenceTest, TimestampsCountFromPlay) {
    auto source = open({{1, none}, {2, same}});
    const auto first = source->video_frame();
    const auto second = source->video_frame();
    ASSERT_TRUE(first && second);
    EXPECT_LT(first->meta.timestamp, 1'000'000u);
    EXPECT_LE(first->meta.timestamp, second->meta.timestamp);
}

TEST_F(ImageSequenceTest, BadFilesFailAtPlayAndLeaveTheSourceStopped) {
    const auto expect_play_error = [&](const char* message) {
        auto source = img_seq::make_image_sequence_source(file);
        try {
            source->set_state(media::MediaState::running);
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
        EXPECT_EQ(source->state(), media::MediaState::stopped);
        EXPECT_EQ(source->video_stream(0)->next_frame().status, media::FrameStatus::unavailable);
    };
    expect_play_error("Cannot Open File");
    write_sequence(file, {{1, none}}, 2);
    expect_play_error("Header Version No Match");
    { std::ofstream(file, std::ios::binary) << "ab"; }
    expect_play_error("Header Version No Match");
    // An image shorter than its description, or a count larger than the file.
    write_sequence(file, {{1, none, -4}});
    expect_play_error("Not able to Read Image Buffer");
    write_sequence(file, {{1, none}, {2, same, 1'000'000'000'000}});
    expect_play_error("Not able to Read Image Buffer");
}

// The format's bool flags are read from the file's bytes: anything but 0 or 1 is refused, not
// taken as a bool (the fuzz fixture holds 0xff and 0xa7 there).
TEST_F(ImageSequenceTest, FormatFlagBytesOtherThanZeroOrOneAreRefused) {
    constexpr std::size_t format_at = 4 + offsetof(FrameRecord, meta) + offsetof(utils::ImageMetaData, format);
    struct Case {
        std::size_t flag;
        char byte;
    } const cases[] = {{offsetof(utils::pixel::Format, planar), 2},
                       {offsetof(utils::pixel::Format, planar), '\xff'},
                       {offsetof(utils::pixel::Format, is_float), 2}};
    for (const auto& c : cases) {
        write_sequence(file, {{1, none}});
        {
            std::fstream patch(file, std::ios::binary | std::ios::in | std::ios::out);
            patch.seekp(static_cast<std::streamoff>(format_at + c.flag));
            patch.put(c.byte);
        }
        auto source = img_seq::make_image_sequence_source(file);
        try {
            source->set_state(media::MediaState::running);
            ADD_FAILURE() << "read a flag byte " << int(static_cast<std::uint8_t>(c.byte)) << " at " << c.flag;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid Image Description");
        }
    }
    auto fixture = img_seq::make_image_sequence_source(std::filesystem::path(VELMAR_SEQUENCE_CORPUS) / "bool_planar_byte");
    EXPECT_THROW(fixture->set_state(media::MediaState::running), std::runtime_error);
    EXPECT_EQ(fixture->state(), media::MediaState::stopped);
}

TEST(ImageSequenceFuzzCorpus, EveryInputIsReadOrRefusedWithoutAFault) {
    EXPECT_GT(test::replay_corpus(VELMAR_SEQUENCE_CORPUS, test::read_sequence_bytes), 0U);
}

TEST_F(ImageSequenceTest, BrokenLaterGroupFailsTheStepNotTheShownImage) {
    auto source = open({{1, none}, {10, start}, {20, start, -8}});
    EXPECT_EQ(next_shade(*source), 1);
    EXPECT_THROW(right_key(*source), std::runtime_error);
    EXPECT_EQ(next_shade(*source), 1);
}

}  // namespace
