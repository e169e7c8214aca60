/*
 * Lets creation code run without dialogs or real media. A test queues answers in the query and
 * hands it to a creator's query_create, which puts "ok" before the file answer and passes it to
 * the same create that direct calls use. A success carries a source without streams, or a sink
 * with one video stream and no audio. Failures come back as a failed Result, and the source
 * creator can also throw, so a caller's handling of both can be driven.
 */
#pragma once
// Creators and a query object of our own for the creator, table and asset-file tests.
#include "media/core/creator.hpp"
#include "media/fake_media.hpp"

#include <atomic>
#include <deque>
#include <mutex>

namespace velmar::test {

using namespace velmar::vosk;

// Answers from a script; nothing when the script has run out.
class ScriptedQuery final : public source_creator::IQuery {
public:
    // An entry may itself be nullopt, which gives no answer at that point of the script: {"a",
    // nullopt, "b"} answers "a", nothing, "b".
    std::deque<std::optional<std::string>> files;
    std::deque<std::optional<std::size_t>> choices;
    // Filled under the lock but public, so read it when no other thread can still be asking.
    std::vector<std::vector<std::string>> asked;  // the lists ask_choice was given

    std::optional<std::string> ask_value() override { return std::nullopt; }
    std::optional<std::string> ask_file() override { return pop(files); }
    std::optional<std::size_t> ask_choice(const std::vector<std::string>& list) override {
        std::lock_guard lock(mutex_);
        // Recorded before the script is checked, so a question that finds no answer left is listed
        // too.
        asked.push_back(list);
        if (choices.empty()) return std::nullopt;
        auto c = choices.front();
        choices.pop_front();
        return c;
    }
    void reserved() override {}

private:
    template <class T>
    std::optional<T> pop(std::deque<std::optional<T>>& q) {
        std::lock_guard lock(mutex_);
        if (q.empty()) return std::nullopt;
        auto v = q.front();
        q.pop_front();
        return v;
    }
    std::mutex mutex_;
};

// Makes a scripted source from any configuration that begins with "ok", else fails with
// "bad <config>"; "throw" makes it throw.
class FakeSourceCreator final : public SourceCreator {
public:
    explicit FakeSourceCreator(std::string name = "Fake Source") : name_(std::move(name)) {}
    std::string name() override { return name_; }
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override {
        if (config == "throw") throw std::runtime_error("creator threw");
        if (!config.starts_with("ok")) return Result::fail("bad " + std::string(config));
        return succeed(MSourceType{std::make_shared<ScriptedSource>(), std::string(name), std::string(config), true, properties});
    }
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override {
        const auto file = query->ask_file();
        if (!file) return Result::fail("no answer");
        // Tested on the raw answer, because with the prefix it would be "okthrow", which create
        // accepts.
        if (*file == "throw") throw std::runtime_error("query threw");
        // The answer "clip" gives the configuration "okclip" and the name "clip". An empty answer
        // still succeeds, as "ok" with an empty name.
        return create("ok" + *file, *file, {});
    }
    // The same prefix test as in create, so a configuration that create accepts is also owned.
    bool owns_config(std::string_view config) override { return config.starts_with("ok"); }

private:
    std::string name_;
};

class FakeSinkCreator final : public SinkCreator {
public:
    std::string name() override { return "Fake Sink"; }
    Result create(std::string_view config, std::string_view name, const PropertyMap& properties) override {
        if (!config.starts_with("ok")) return Result::fail("bad sink " + std::string(config));
        return succeed(MSinkType{std::make_shared<RecordingSink>(1, 0), std::string(name), std::string(config), properties});
    }
    Result query_create(const std::shared_ptr<source_creator::IQuery>& query) override {
        const auto file = query->ask_file();
        if (!file) return Result::fail("no sink");
        return create("ok" + *file, *file, {});
    }
    bool owns_config(std::string_view config) override { return config.starts_with("ok"); }
};

}  // namespace velmar::test
