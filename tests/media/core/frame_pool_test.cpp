/*
 * Exercises the pools that lend out image and audio buffers, from first allocation to return,
 * trimming and the end of the pool itself. A buffer is filed under the shape in its metadata:
 * dropping the last handle returns it to that shape's idle list, and the next request for the
 * shape takes it from there. The tests steer this through the moment handles are dropped and read
 * the result from the pool's manager, as idle count, entry count and number of returns. Handles
 * may outlive their pool; their data stays readable, but cloning them then throws.
 */
#include "media/core/frame_pools.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace velmar;
using namespace velmar::media;

namespace {

utils::ImageMetaData rgba(std::uint64_t w, std::uint64_t h) { return utils::ImageMetaData({w, h}, utils::pixel::RGBA8); }

// The two float channels take 8 bytes per sample, so 1024 samples need a buffer of 8192 bytes.
AudioMetaData stereo(std::uint64_t samples) { return AudioMetaData(AudioParams(StereoFloatPlanar, 48000), samples); }

constexpr std::int64_t six_seconds = 6'000'000'000;

}  // namespace

TEST(FramePool, BuffersAreReusedMostRecentFirstWithTheirOldContents) {
    VideoFramePool pool;
    auto first = pool.get_frame(rgba(4, 2));
    ASSERT_TRUE(first);
    // 4 x 2 pixels at 4 bytes each.
    EXPECT_EQ(first->data.size(), 32u);
    EXPECT_TRUE(std::all_of(first->data.begin(), first->data.end(), [](auto b) { return b == 0; }));
    first->data[0] = 77;
    auto* address = first.get();
    auto second = pool.get_frame(rgba(4, 2));
    EXPECT_NE(second.get(), address);
    // The order of these two releases decides the test: the idle list works as a stack, so the
    // buffer dropped last is the next one out.
    second = {};
    first = {};  // returned last: handed out first
    auto again = pool.get_frame(rgba(4, 2));
    EXPECT_EQ(again.get(), address);
    // The old byte is still there: only a fresh buffer is zeroed, and whoever takes a reused one
    // must overwrite it.
    EXPECT_EQ(again->data[0], 77);
    EXPECT_EQ(pool.manager().entry_count(), 1u);
    EXPECT_EQ(pool.manager().released(), 2u);
}

TEST(FramePool, AtMostFiftyIdleBuffersAreKeptAndEveryReturnCounts) {
    AudioFramePool pool;
    std::vector<ResourcePtr<AudioSample>> held;
    // All 51 are held at once, which forces 51 separate buffers; dropped one by one, a single
    // buffer would serve each request.
    for (int i = 0; i < 51; ++i) held.push_back(pool.get_frame(stereo(1024)));
    EXPECT_EQ(held[0]->data.size(), 1024u * 8u);
    held.clear();
    EXPECT_EQ(pool.manager().free_count(stereo(1024)), 50u);
    EXPECT_EQ(pool.manager().released(), 51u);
}

TEST(FramePool, UndersizedOrReshapedBuffersAreNeverHandedOutAgain) {
    VideoFramePool pool;
    auto frame = pool.get_frame(rgba(8, 8));
    frame->data.resize(10);  // a holder shrank it
    frame = {};
    EXPECT_EQ(pool.manager().free_count(rgba(8, 8)), 0u);
    // A buffer that is too small is freed on its way back, and that does not count as a return.
    EXPECT_EQ(pool.manager().released(), 0u);

    frame = pool.get_frame(rgba(8, 8));
    frame->meta = rgba(16, 16);  // matches no shape the pool knows: freed
    frame = {};
    EXPECT_EQ(pool.manager().free_count(rgba(8, 8)), 0u);

    // Non-default row steps in the request: the image gets the default ones and goes back to the
    // default shape only when that shape exists.
    utils::RowSteps wide;
    wide.push_back(64);
    const utils::ImageMetaData padded({8, 8}, utils::pixel::RGBA8, wide);
    frame = pool.get_frame(padded);
    // 8 pixels of 4 bytes give the default step of 32, not the 64 that was asked for.
    EXPECT_EQ(frame->meta.steps[0], 32u);
    frame = {};
    // The 8 x 8 default shape is known from the requests above, so the buffer finds its place
    // there, while nothing is filed under the padded shape.
    EXPECT_EQ(pool.manager().free_count(rgba(8, 8)), 1u);
    EXPECT_EQ(pool.manager().free_count(padded), 0u);
}

TEST(FramePool, TrimmingShedsIdleShapes) {
    struct Case {
        int free;
        bool entry_kept;
        std::size_t left;
    };
    // The outcome does not simply follow the number of idle buffers: 30 are cut to 5, 10 and 7 go
    // together with their entry, and 6 and 4 stay as they are.
    for (const Case c : {Case{30, true, 5}, Case{10, false, 0}, Case{7, false, 0}, Case{6, true, 6}, Case{4, true, 4}}) {
        AudioFramePool pool;
        auto& m = pool.manager();
        {
            // The inner scope holds all the buffers together and then returns them at once, which
            // leaves exactly c.free idle ones.
            std::vector<ResourcePtr<AudioSample>> held;
            for (int i = 0; i < c.free; ++i) held.push_back(pool.get_frame(stereo(256)));
        }
        m.trim();  // recent: untouched
        EXPECT_EQ(m.free_count(stereo(256)), static_cast<std::size_t>(c.free));
        // The time is passed in, so six idle seconds are simulated without sleeping.
        m.trim(AudioBufferManager::now_ns() + six_seconds);
        EXPECT_EQ(m.entry_count(), c.entry_kept ? 1u : 0u) << c.free;
        EXPECT_EQ(m.free_count(stereo(256)), c.left) << c.free;
    }
}

TEST(FramePool, ClonesAreIndependentAndNeedTheirPool) {
    auto pool = std::make_unique<VideoFramePool>();
    VideoFrame frame{{42, utils::pixel::RGBA8}, pool->get_frame(rgba(2, 2))};
    frame.payload->data[3] = 9;
    VideoFrame copy = frame.deep_copy();
    ASSERT_TRUE(copy.payload);
    EXPECT_NE(copy.payload.get(), frame.payload.get());
    EXPECT_EQ(copy.payload->data[3], 9);
    EXPECT_EQ(copy.meta.timestamp, 42u);
    // Writing to the copy and then reading the original shows that the bytes were copied, not
    // shared.
    copy.payload->data[3] = 1;
    EXPECT_EQ(frame.payload->data[3], 9);
    copy = {};

    pool.reset();
    // The inner handler checks the text and rethrows, so that the outer macro can check the type
    // as well.
    EXPECT_THROW(
        {
            try {
                frame.payload.clone();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Cannot Clone as Buffer Pool is Destroyed");
                throw;
            }
        },
        std::runtime_error);
    frame = {};  // freed without its pool

    // This resource belongs to no pool and carries its own clone function, which its clones
    // inherit; a plain resource has none and clones to an empty one.
    auto heap = make_default_clone_resource(std::make_unique<utils::Image>(utils::ImgSize{1, 1}, utils::pixel::RGBA8));
    auto heap_copy = heap.clone();
    ASSERT_TRUE(heap_copy);
    EXPECT_NE(heap_copy.get(), heap.get());
    EXPECT_TRUE(heap_copy.clone());
    EXPECT_FALSE(make_plain_resource(std::make_unique<utils::Image>()).clone());
}

TEST(FramePool, ManyThreadsTakeAndReturnWhileThePoolEnds) {
    auto pool = std::make_shared<VideoFramePool>();
    // One slot for each thread, sized beforehand, so the threads write to separate elements and
    // need no lock.
    std::vector<ResourcePtr<utils::Image>> survivors(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread owns a share of the pool. Those shares end with the threads, so the reset
        // after the joins is what destroys the pool.
        threads.emplace_back([pool, &survivors, t] {
            for (int i = 0; i < 2000; ++i) {
                // Heights cycle through 1, 2 and 3, so the threads compete for three shapes and
                // not just one.
                auto frame = pool->get_frame(rgba(16, 1 + i % 3));
                frame->data[0] = static_cast<std::uint8_t>(i);
                if (i == 1999) survivors[t] = frame;
            }
        });
    }
    for (auto& t : threads) t.join();
    pool.reset();
    // The last round is i = 1999, and 1999 % 3 = 1 gives height 2: 2 rows of 16 * 4 = 64 bytes,
    // 128 in all.
    for (auto& s : survivors) EXPECT_EQ(s->data.size(), 64u * (1 + 1999 % 3));
    survivors.clear();  // released after the pool is gone
}
