// The media-source wrapper: its JSON, its property text and the background rebuild it polls.
#include "sub_modules/surface_2d_template/msource_wrap_impl.hpp"
#include "support/capture_sink.hpp"
#include "template_fakes.hpp"
#include "utils/logging/app_logger.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace velmar::vosk {
namespace {

using velmar::test::ScopedCapture;
using nlohmann::json;

// Makes a scripted source from any settings, recording them; can be held until released.
class RecordingCreator final : public SourceCreator {
public:
    explicit RecordingCreator(std::string name) : name_(std::move(name)) {}
    std::string name() override { return name_; }
    // Runs on the wrapper's background thread. The inner block ends the lock before anything is
    // built: it reports that the call has begun, then sleeps while released is false. Since
    // released starts true, a creator that nobody holds passes straight through.
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override {
        {
            std::unique_lock lock(mutex_);
            entered = true;
            entered_cv_.notify_all();
            release_cv_.wait(lock, [this] { return released; });
        }
        // A refusal is tested before a throw, and both leave ahead of the recording below, so
        // last_config and last_properties describe successful calls only.
        if (!fail.empty()) return {std::nullopt, fail};
        if (throw_it) throw std::runtime_error("creator broke");
        last_config = std::string(config);
        last_properties = properties;
        MSourceType made{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{2, 2}, 1), std::string(name),
                         std::string(config), true, properties};
        return {std::tuple<MSourceType, ICreator*>{made, this}, {}};
    }
    Result query_create(const std::shared_ptr<source_creator::IQuery>&) override { return {std::nullopt, "no"}; }
    bool owns_config(std::string_view) override { return true; }

    // Used before the load starts, so that the background call finds released already false and
    // stops in create.
    void hold() { released = false; }
    // Nothing sets entered back to false, so this waits for the first create call only and returns
    // at once afterwards.
    void wait_entered() {
        std::unique_lock lock(mutex_);
        entered_cv_.wait(lock, [this] { return entered; });
    }
    void release() {
        // The flag changes under the mutex, so a create call cannot test it, miss the notification
        // and then sleep for good.
        std::lock_guard lock(mutex_);
        released = true;
        release_cv_.notify_all();
    }

    std::string fail;
    bool throw_it = false;
    // Written on the load's thread. The tests read both records after load has returned true, when
    // that run is over.
    std::string last_config;
    PropertyMap last_properties;

private:
    std::string name_;
    std::mutex mutex_;
    std::condition_variable entered_cv_, release_cv_;
    bool entered = false;
    bool released = true;
};

class SourceWrap : public ::testing::Test {
protected:
    RecordingCreator camera{"Camera Source"};
    RecordingCreator file{"File Source"};
    // Holds plain pointers to the two creators, so it is declared after them. The wrappers in the
    // test bodies are locals and end before the fixture does.
    SourceCreatorList creators{&camera, &file};
};

// The properties come in as JSON rather than as a string so that a case can pass the wrong kind. A
// loadable wrapper carries them as a string, the text from write_property_text, not as a nested
// object.
json wrapper_json(const std::string& creator, const json& properties) {
    return {{"version", "0.0.1-a"},
            {"data", {{"src_creator", creator}, {"m_source", {{"name", "Cam"}, {"config", "cfg"}, {"properties", properties}}}}}};
}

TEST_F(SourceWrap, WithoutSelectionSavesNullDataAndLoadingThatFindsNothing) {
    Interf_MSource_Wrap wrap(&creators);
    // save also prints its text to standard output, so the calls to it are bracketed by a capture,
    // which here doubles as a check of the printed line.
    testing::internal::CaptureStdout();
    const auto text = wrap.save();
    const auto printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(text, R"({"data":null,"version":"0.0.1-a"})");
    EXPECT_EQ(printed, text + "\n");
    ScopedCapture log(utils::app_logger()->name());
    {
        // The scope matters: the wrapper's destructor waits for its background load, so when the
        // log is examined below no late message can still arrive. The second load may meet a
        // running load or collect a finished one, and both give false.
        Interf_MSource_Wrap loading(&creators);
        EXPECT_FALSE(loading.load(text));
        EXPECT_FALSE(loading.load(text));
        EXPECT_EQ(loading.source(), nullptr);
    }
    EXPECT_TRUE(log.sink().lines().empty());
    EXPECT_EQ(wrap.source(), nullptr);
    EXPECT_FALSE(wrap.source_type());
}

TEST_F(SourceWrap, SavesSortedCompactJsonWithThePropertyTextAsAString) {
    MSourceType chosen{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{2, 2}, 1), "Cäm", "Linux Camera Device\nX", false,
                       {{"Name", property::Text{"X"}}}};
    Interf_MSource_Wrap wrap(&creators, "Camera Source", chosen);
    testing::internal::CaptureStdout();
    const auto text = wrap.save();
    testing::internal::GetCapturedStdout();
    // The property text is JSON inside a JSON string, so its quotes are escaped once more than
    // those around it. The line break in the config comes out as the two characters \n, and the ä
    // stays as raw UTF-8.
    EXPECT_EQ(text,
              "{\"data\":{\"m_source\":{\"config\":\"Linux Camera Device\\nX\",\"name\":\"Cäm\",\"properties\":"
              "\"{\\\"properties\\\":[{\\\"key\\\":\\\"Name\\\",\\\"type\\\":\\\"Text\\\",\\\"value\\\":\\\"X\\\"}]}\"},"
              "\"src_creator\":\"Camera Source\"},\"version\":\"0.0.1-a\"}");
    EXPECT_EQ(wrap.source(), chosen.source);

    // Text that is not UTF-8 cannot be written.
    chosen.name = "\xff";
    wrap.set_source_type(chosen);
    testing::internal::CaptureStdout();
    // The byte 0xFF cannot occur in UTF-8, and the JSON library's default strict output throws on
    // it instead of replacing it.
    EXPECT_THROW(wrap.save(), json::type_error);
    testing::internal::GetCapturedStdout();
}

TEST_F(SourceWrap, PropertyTextRoundTripsEveryKindAndDropsEmptyValues) {
    // An empty map is written as null, not as an empty list. Reading takes null and a missing key
    // alike as no properties.
    EXPECT_EQ(write_property_text({}), R"({"properties":null})");
    EXPECT_TRUE(read_property_text(R"({"properties":null})").empty());
    EXPECT_TRUE(read_property_text(R"({})").empty());

    // The two empty entries lose only their value. Key and type are still written, so each reads
    // back as an empty value of its own kind and the maps compare equal.
    const PropertyMap map{{"File", property::FilePath{std::filesystem::path("/tmp/a b.mp4")}},
                          {"Empty", property::FilePath{}},
                          {"Link", property::URL{"http://x"}},
                          {"Contains", property::Text{}}};
    const auto text = write_property_text(map);
    EXPECT_EQ(text.find("\"value\":\"\""), std::string::npos);
    EXPECT_EQ(read_property_text(text), map);

    struct Case {
        const char* what;
        const char* text;
    };
    // One bad entry discards the whole map: in the second case "a" is well formed, yet the missing
    // type of "b" leaves nothing.
    const Case broken[] = {
        {"not JSON", "{"},
        {"entry without type", R"({"properties":[{"key":"a","type":"Text"},{"key":"b"}]})"},
        {"key not a string", R"({"properties":[{"key":1,"type":"Text"}]})"},
        {"value a number", R"({"properties":[{"key":"a","type":"Text","value":3}]})"},
        {"properties not a list", R"({"properties":5})"},
    };
    for (const auto& c : broken) EXPECT_TRUE(read_property_text(c.text).empty()) << c.what;
    // Unknown kinds are skipped; a repeated key keeps the later value.
    const auto kept = read_property_text(
        R"({"properties":[{"key":"a","type":"Blob","value":"x"},{"key":"b","type":"Text","value":"1"},{"key":"b","type":"URL","value":"2"}]})");
    // "a" is dropped for its kind. "b" is first the Text "1" and then the URL "2", so the later
    // entry replaces the kind along with the value.
    EXPECT_EQ(kept, (PropertyMap{{"b", property::URL{"2"}}}));
}

TEST_F(SourceWrap, LoadFindsTheCreatorByExactNameAndPassesTheSettingsOn) {
    Interf_MSource_Wrap wrap(&creators);
    ScopedCapture log(utils::app_logger()->name());
    const auto text = wrapper_json("File Source", write_property_text({{"File", property::FilePath{"/v.mp4"}}})).dump();
    // The first call only starts the background load, so it returns false whatever the text. Later
    // calls poll, and the one that collects a good result returns true.
    EXPECT_FALSE(wrap.load(text));
    while (!wrap.load(text)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(wrap.source());
    EXPECT_EQ(file.last_config, "cfg");
    EXPECT_EQ(file.last_properties, (PropertyMap{{"File", property::FilePath{"/v.mp4"}}}));
    EXPECT_TRUE(log.contains("Media Source Loaded Cam", spdlog::level::info));
    auto type = wrap.source_type();
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->creator_flag);
    // The next call starts the load anew.
    EXPECT_FALSE(wrap.load(text));
}

// Each case is a text, the message and level it must log, and an optional change to the camera
// creator. An exception thrown by the creator is reported in the same way as unreadable JSON, with
// its own text appended.
TEST_F(SourceWrap, FailedLoadsSayWhyAndKeepTheSelection) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
        spdlog::level::level_enum level;
        std::function<void()> setup;
    };
    const auto props = write_property_text({});
    std::vector<Case> cases = {
        {"old version", json{{"version", "0.0.1"}, {"data", nullptr}}.dump(), "Version Compare Error 0.0.1",
         spdlog::level::info, {}},
        {"no version", json{{"data", nullptr}}.dump(), "Json Parse Error", spdlog::level::err, {}},
        {"not JSON", "{nope", "Json Parse Error", spdlog::level::err, {}},
        {"creator name in other case", wrapper_json("camera source", props).dump(), "Cannot Find Creator camera source",
         spdlog::level::err, {}},
        {"properties as an object", wrapper_json("Camera Source", json::object()).dump(), "Json Parse Error",
         spdlog::level::err, {}},
        {"creator fails", wrapper_json("Camera Source", props).dump(), "Error in Creating Media Source no camera",
         spdlog::level::info, [this] { camera.fail = "no camera"; }},
        {"creator throws", wrapper_json("Camera Source", props).dump(), "Json Parse Error creator broke",
         spdlog::level::err, [this] { camera.throw_it = true; }},
    };
    for (auto& c : cases) {
        // The creator belongs to the fixture and is shared by the cases, so what an earlier setup
        // changed is undone first.
        camera.fail.clear();
        camera.throw_it = false;
        if (c.setup) c.setup();
        // A new source for each case, so the pointer comparison below proves that this very
        // selection survived the failed load.
        MSourceType kept{std::make_shared<interf_2D::test::SolidSource>(utils::ImgSize{1, 1}, 1), "kept", "k", false, {}};
        ScopedCapture log(utils::app_logger()->name());
        {
            Interf_MSource_Wrap wrap(&creators, "File Source", kept);
            EXPECT_FALSE(wrap.load(c.text)) << c.what;
            // Wait for the load's message: it comes after the last change the load could make.
            for (int i = 0; i < 5000 && !log.contains(c.message, c.level); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            EXPECT_FALSE(wrap.load(c.text)) << c.what;  // the collected result
            EXPECT_EQ(wrap.source(), kept.source) << c.what;
        }
        // Checked outside the scope, after the wrapper's destructor has waited for its load.
        EXPECT_TRUE(log.contains(c.message, c.level)) << c.what;
    }
    // No data at all: false without a message.
    ScopedCapture log(utils::app_logger()->name());
    {
        Interf_MSource_Wrap wrap(&creators);
        wrap.load(json{{"data", nullptr}, {"version", "0.0.1-a"}}.dump());
    }
    EXPECT_TRUE(log.sink().lines().empty());
}

TEST_F(SourceWrap, CallsWhileTheLoadRunsStartNothingAndDestructionWaits) {
    // Held before the load and awaited after it, so the calls below are sure to meet a load that
    // is still running.
    camera.hold();
    const auto text = wrapper_json("Camera Source", write_property_text({})).dump();
    auto wrap = std::make_unique<Interf_MSource_Wrap>(&creators);
    EXPECT_FALSE(wrap->load(text));
    camera.wait_entered();
    // "ignored" is not JSON, so these calls could not succeed by themselves; they return false at
    // once and leave the running load alone.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(wrap->load("ignored"));
    EXPECT_EQ(wrap->source(), nullptr);

    // The reset runs on another thread because it blocks until the creator is released, and the
    // release comes later on this one.
    auto destroyed = std::async(std::launch::async, [&wrap] { wrap.reset(); });
    // A timeout is the expected result: after 50 ms the destructor is still waiting for the held
    // load. The release follows even if this check fails, so the test can finish.
    EXPECT_EQ(destroyed.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    camera.release();
    destroyed.get();
}

TEST_F(SourceWrap, SetSourceTypeNeedsASelectionAndKeepsTheCreatorName) {
    ScopedCapture log(utils::app_logger()->name());
    Interf_MSource_Wrap empty(&creators);
    empty.set_source_type(MSourceType{});
    EXPECT_TRUE(log.contains("Trying to Set Source when SType is not available", spdlog::level::err));
    EXPECT_FALSE(empty.source_type());

    // A null source is enough here, as the checks look only at the saved names.
    Interf_MSource_Wrap wrap(&creators, "Camera Source", MSourceType{nullptr, "a", "c", false, {}});
    wrap.set_source_type(MSourceType{nullptr, "b", "d", true, {}});
    testing::internal::CaptureStdout();
    const auto saved = json::parse(wrap.save());
    testing::internal::GetCapturedStdout();
    // The name changed from "a" to "b" while the creator stayed, since set_source_type has no
    // creator argument.
    EXPECT_EQ(saved["data"]["src_creator"], "Camera Source");
    EXPECT_EQ(saved["data"]["m_source"]["name"], "b");

    EXPECT_THROW(Interf_MSource_Wrap(nullptr), std::invalid_argument);
    MSrcCreatorInterf maker(&creators);
    auto made = maker.create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->source(), nullptr);
}

}  // namespace
}  // namespace velmar::vosk
