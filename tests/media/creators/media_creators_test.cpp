// The file-source and virtual-camera creators, the stream description of file sinks, the
// window-capture setting file and the asynchronous creation.
#include "media/assets/media_assets.hpp"
#include "media/creators/async_creation.hpp"
#include "media/creators/file_source_creator.hpp"
#include "media/creators/media_info_json.hpp"
#include "media/creators/window_capture_setting.hpp"
#include "media/fake_creators.hpp"
#include "media/media_files.hpp"
#include "support/capture_sink.hpp"
#include "support/user_home.hpp"
#include "utils/files/file_io.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <thread>

namespace velmar::test {
namespace {

using nlohmann::json;

TEST(MediaInfoJson, RoundTripsVideoAndAudioAndFixesTheFormats) {
    media::VideoInfo video{4000000, 12, 1, 30, {1280, 720}, utils::pixel::RGBA8};
    // The odd values, such as the 7/7 time base and the mono format, are there to get lost: they
    // are not written, and reading fills in fixed or derived ones.
    std::vector<media::AudioInfo> audio{{128000, 1, 44100, 44100, media::MonoS16}, {96000, 7, 7, 48000, {}}};
    const json info = write_media_info(video, audio);
    // The whole text is compared, so the key order counts too; the library's default object type
    // sorts its keys, which puts a_infos before v_info.
    EXPECT_EQ(info.dump(),
              R"({"a_infos":[{"bit_rate":128000,"sample_rate":44100},{"bit_rate":96000,"sample_rate":48000}],)"
              R"("v_info":{"bit_rate":4000000,"dimension":{"height":720,"width":1280},"gop":12,"time_base":{"den":30,"num":1}}})");
    const auto [v, a] = read_media_info(info);
    EXPECT_EQ(v.bit_rate, 4000000u);
    EXPECT_EQ(v.gop, 12u);
    EXPECT_EQ(v.time_base_num, 1u);
    EXPECT_EQ(v.time_base_den, 30u);
    EXPECT_EQ(v.dimension, (utils::ImgSize{1280, 720}));
    // Went in as RGBA8 and comes back as YUV420P, because the format is not stored and reading
    // sets it.
    EXPECT_EQ(v.format, utils::pixel::YUV420P);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1].bit_rate, 96000u);
    EXPECT_EQ(a[1].time_base_num, 1u);
    // Derived from the sample rate: 48000 gives a time base of 1/48000 in place of the 7/7 that
    // went in.
    EXPECT_EQ(a[1].time_base_den, 48000u);
    EXPECT_EQ(a[1].sample_rate, 48000u);
    EXPECT_EQ(a[0].format, media::StereoFloatPlanar);
}

TEST(MediaInfoJson, NoAudioIsWrittenWithoutAInfosAndReadsBack) {
    const json info = write_media_info(media::VideoInfo{1, 2, 3, 4, {5, 6}, {}}, {});
    // Without audio the key is left out entirely, not written as an empty list, and a reader has
    // to accept its absence.
    EXPECT_FALSE(info.contains("a_infos"));
    EXPECT_TRUE(read_media_info(info).second.empty());
    // The video part, in contrast, is required: an empty audio list alone is not enough.
    EXPECT_THROW(read_media_info(json{{"a_infos", json::array()}}), json::out_of_range);
}

TEST(MediaInfoJson, AudioBitRateTakesBooleansAndTruncatesFloats) {
    // Writes a valid description and swaps in a bit rate of any JSON type, so that only this one
    // conversion is under test.
    auto with_rate = [](json rate) {
        json info = write_media_info(media::VideoInfo{}, {media::AudioInfo{}});
        info["a_infos"][0]["bit_rate"] = rate;
        return read_media_info(info).second.at(0).bit_rate;
    };
    EXPECT_EQ(with_rate(true), 1u);
    EXPECT_EQ(with_rate(2.9), 2u);
    EXPECT_EQ(with_rate(64000), 64000u);
    // Caught by hand because the message matters as well; it is searched and not compared, since
    // the library puts its own prefix before this text.
    try {
        with_rate("fast");
        FAIL() << "a text bit rate was taken";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("type must be number, but is string"), std::string::npos);
    }
}

TEST(FileSourceCreator, RefusesWrongHeadersAndMissingFiles) {
    FileSourceCreator creator;
    // One letter short of the header, so the whole configuration is refused and quoted in the
    // error.
    EXPECT_EQ(creator.create("File Media Sourc", "n", {}).error, "Cannot Import Video File File Media Sourc");
    EXPECT_EQ(creator.create("Camera\n/x", "n", {}).error, "Cannot Import Video File Camera\n/x");
    // The header is right this time, so the path after the line break is looked up and the error
    // names only the path.
    const auto missing = creator.create("File Media Source\n/no/such/file.mp4", "n", {});
    EXPECT_FALSE(missing.value);
    EXPECT_EQ(missing.error, "File Doesn't Exists /no/such/file.mp4");
    // The header alone has no payload.
    EXPECT_THROW(creator.create("File Media Source", "n", {}), std::out_of_range);
    EXPECT_TRUE(creator.owns_config("File Media Source\nx"));
    // The beginning of the header is not enough to claim a configuration.
    EXPECT_FALSE(creator.owns_config("File Media"));

    // The chooser closed without a file: a cancel, not an error.
    auto query = std::make_shared<ScriptedQuery>();
    // The scripted query has no file to give, which stands for the closed chooser; the empty error
    // and the flag let a caller tell this from a failure.
    const auto cancelled = creator.query_create(query);
    EXPECT_FALSE(cancelled.value);
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.error, "");
}

TEST(FileSourceCreator, MakesAFileSourceAgainFromItsConfiguration) {
    // A small real file, 16 x 16 pixels and ten frames long, because the creator opens what it is
    // given.
    const auto file = MediaFiles::get().make("creator.nut", "-f lavfi -i testsrc=s=16x16:r=10:d=1 -c:v rawvideo -pix_fmt rgb24");
    FileSourceCreator creator;
    auto query = std::make_shared<ScriptedQuery>();
    query->files.push_back(file);
    auto made = creator.query_create(query);
    ASSERT_TRUE(made.value) << made.error;
    // These names refer into the result, so it must stay alive as long as they are used.
    auto& [record, by] = *made.value;
    EXPECT_EQ(by, &creator);
    EXPECT_TRUE(made.error.empty());
    EXPECT_EQ(record.name, file);
    // The configuration is the header, a line break and the path; it is all that is needed to make
    // the source again.
    EXPECT_EQ(record.config, "File Media Source\n" + file);
    EXPECT_FALSE(record.creator_flag);
    ASSERT_EQ(record.source->video_stream_count(), 1u);
    EXPECT_EQ(std::get<property::FilePath>(record.properties.at("File")).value, std::filesystem::path(file));

    PropertyMap kept{{"Other", property::URL{}}};
    // Feeds back the configuration made above. This time the name comes from the caller and not
    // from the path.
    auto again = creator.create(record.config, "given", kept);
    ASSERT_TRUE(again.value) << again.error;
    EXPECT_EQ(std::get<0>(*again.value).name, "given");
    // A property the creator knows nothing about must survive the round trip.
    EXPECT_EQ(std::get<0>(*again.value).properties.count("Other"), 1u);
}

TEST(VCamSink, NeverMakesAnything) {
    VCamSink creator;
    // Both ways of making a sink answer with the same error and neither throws.
    EXPECT_EQ(creator.create("anything", "n", {}).error, "VCam Sink Cannot be Created");
    EXPECT_EQ(creator.query_create(std::make_shared<ScriptedQuery>()).error, "VCam Sink Cannot be Created");
    EXPECT_FALSE(creator.owns_config(""));
}

TEST(WindowCaptureSetting, WritesTheDefaultAndReadsWhatTheFileSays) {
    // Gives the test a home of its own, so the setting file is read and written there and not in
    // the real user's folder.
    UserHome user;
    const auto file = user.config / ".dodozivuzi" / "win_settings.json";
    // No file exists yet, so this read returns the default and also creates the file that the next
    // line checks.
    EXPECT_TRUE(read_window_capture_setting());
    EXPECT_EQ(utils::read_file(file.c_str()), R"({"dx_capture":true})");
    // Written with extra spaces, which shows that the file is parsed and not compared with the
    // default text.
    utils::write_file(file, R"({ "dx_capture" : false })");
    EXPECT_FALSE(read_window_capture_setting());
    // A damaged file is read as a missing one: true, and written anew.
    for (const char* damaged : {R"({"dx_capture":1})", "not json", "", R"({"other":false})", "[false]"}) {
        // Names the damaged text in a failure message, since the five cases share the same checks.
        SCOPED_TRACE(damaged);
        utils::write_file(file, damaged);
        // A new capture for each case, so the warning must come from this read and not from an
        // earlier one.
        ScopedCapture log("");
        EXPECT_TRUE(read_window_capture_setting());
        EXPECT_EQ(utils::read_file(file.c_str()), R"({"dx_capture":true})");
        EXPECT_TRUE(log.contains("Window Capture Setting Unreadable", spdlog::level::warn));
    }
}

TEST(WindowCaptureSetting, WithoutAConfigurationFolderItIsTrueAndSaysSo) {
    // Both variables have to be unset: either one could otherwise lead to a configuration folder.
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    ScopedCapture log("");  // the program logger before the log set-up
    EXPECT_TRUE(read_window_capture_setting());
    EXPECT_TRUE(log.contains("Default Config Path Doesn't Exist", spdlog::level::err));
}

// The result of one asynchronous creation, with the thread it arrived on.
struct Delivery {
    // Can be fulfilled only once: a second callback would throw from set_value, in addition to
    // raising the count.
    std::promise<std::pair<SourceResult, std::thread::id>> promise;
    int calls = 0;
    // The callback captures this object by pointer, so a Delivery must stay in place until its
    // result has arrived.
    CreatorCallback<SourceCreator> callback() {
        return [this](SourceResult&& r) {
            // Counted before the promise is set. Getting the future's value then makes the count
            // visible to the test's thread, which is why a plain int is enough.
            ++calls;
            promise.set_value({std::move(r), std::this_thread::get_id()});
        };
    }
};

TEST(AsyncCreation, CallsBackOnceOnItsOwnThreadForEveryOutcome) {
    SourceCreators creators{std::make_shared<FakeSourceCreator>()};
    SourceCreator& creator = *creators[0];
    struct Case {
        std::optional<std::string> answer;
        bool ok;
        std::string error;
    };
    // One answer succeeds, one is missing and one makes the fake creator throw; the exception must
    // arrive as an error text, as it could not leave the thread otherwise.
    for (const Case& c : {Case{"clip", true, ""}, Case{std::nullopt, false, "no answer"},
                          Case{"throw", false, "query threw"}}) {
        // Each case gets its own query and its own delivery, so no answer or count carries over.
        auto query = std::make_shared<ScriptedQuery>();
        query->files.push_back(c.answer);
        Delivery delivery;
        create_source_async(creators, &creator, query, delivery.callback());
        // Taking the future after the start loses nothing: a result that is already there stays in
        // the promise until it is read.
        auto future = delivery.promise.get_future();
        // The bounded wait turns a callback that never comes into a failure and not a hang.
        ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
        auto [result, thread] = future.get();
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(result.value.has_value(), c.ok);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(delivery.calls, 1);
        if (c.ok) {
            // The result names the creator that made the source, by the same address that was
            // passed in.
            EXPECT_EQ(std::get<1>(*result.value), &creator);
        }
    }
}

// A query that blocks until released, like the editor's popups.
class BlockingQuery final : public source_creator::IQuery {
public:
    std::optional<std::string> ask_value() override { return std::nullopt; }
    std::optional<std::string> ask_file() override {
        // Signals first and blocks afterwards, so a test that has seen the signal knows the
        // creation is inside the query. Both promises work once, so one object can serve one
        // question only.
        asked.set_value();
        return answer.get_future().get();
    }
    std::optional<std::size_t> ask_choice(const std::vector<std::string>&) override { return std::nullopt; }
    void reserved() override {}
    std::promise<void> asked;
    std::promise<std::optional<std::string>> answer;
};

TEST(AsyncCreation, ReturnsWhileTheCreatorStillWaitsForTheUser) {
    SourceCreators creators{std::make_shared<FakeSourceCreator>()};
    auto query = std::make_shared<BlockingQuery>();
    // Taken before the creation starts; from then on the query is also in use by the other thread.
    auto asked = query->asked.get_future();
    Delivery delivery;
    create_source_async(creators, creators[0].get(), query, delivery.callback());
    asked.wait();
    auto future = delivery.promise.get_future();
    // The short timeout is the expected result here: the creator is known to be waiting, and no
    // callback may come before the answer.
    EXPECT_EQ(future.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    // Releases the creation thread; the answer becomes the name of the source that is delivered.
    query->answer.set_value("late");
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(std::get<0>(*future.get().first.value).name, "late");
}

// The editor may close (its media assets, creators and tables gone) while a creation still waits
// for the user: the thread keeps what it uses until it has finished, and files nothing then.
TEST(AsyncCreation, WhatACreationUsesOutlivesItsOwnersUntilTheThreadEnds) {
    // Creators, table and wrapper are each held by a pointer, so that the test can destroy them at
    // a chosen moment, while the creation is still blocked.
    auto creators = std::make_unique<SourceCreators>();
    creators->push_back(std::make_shared<FakeSourceCreator>("Late Fakes"));
    auto table = std::make_unique<SourceTable>();
    auto wrap = std::make_unique<IMediaObjCreatorWrap>(*creators, *table);
    auto query = std::make_shared<BlockingQuery>();
    auto asked = query->asked.get_future();
    Delivery delivery;
    wrap->create_source_async(creators->front().get(), query, delivery.callback());
    asked.wait();
    // A weak reference observes the creator without keeping it alive; an owning one would make the
    // check below meaningless.
    const std::weak_ptr<SourceCreator> creator = creators->front();
    // The address is saved now, because the list it is read from is destroyed below.
    const SourceCreator* const late_fakes = creators->front().get();
    // The wrapper goes first, as it was built from the other two.
    wrap.reset();
    table.reset();
    creators.reset();
    // The list that owned the creator is gone, so the running creation must be what keeps it
    // alive.
    EXPECT_FALSE(creator.expired());
    query->answer.set_value("late");
    auto future = delivery.promise.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    auto [result, thread] = future.get();
    ASSERT_TRUE(result.value);
    // Compared, not called: the thread may have ended, and the creator with it, by now.
    EXPECT_EQ(std::get<1>(*result.value), late_fakes);
    // Lets go of the delivered source first, so that nothing held by the test can delay the
    // release awaited next.
    result = {};
    // Polled, because the result is delivered from inside the thread, which may need a moment more
    // to end and drop its share.
    EXPECT_TRUE(eventually([&] { return creator.expired(); }));
}

TEST(AsyncCreation, ACreatorOutsideTheListStartsNothing) {
    SourceCreators creators{std::make_shared<FakeSourceCreator>()};
    // Same type as the listed creator but a different object: membership goes by identity, not by
    // kind.
    FakeSourceCreator stranger;
    Delivery delivery;
    // The refusal is thrown to the caller directly and does not arrive through the callback, which
    // stays uncalled.
    EXPECT_THROW(create_source_async(creators, &stranger, std::make_shared<ScriptedQuery>(), delivery.callback()),
                 std::invalid_argument);
    EXPECT_EQ(delivery.calls, 0);
}

}  // namespace
}  // namespace velmar::test
