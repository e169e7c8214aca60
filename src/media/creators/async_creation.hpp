#pragma once
// Interactive creation on a detached thread of its own: the creator may block there in the
// user's answers; the callback is called there, exactly once, with the result. The thread shares
// the creator, the query and the callback, so they live until it has finished whoever else lets
// them go.
#include "media/core/creator.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace velmar::vosk {

template <class C>
using CreatorCallback = std::function<void(typename C::Result&&)>;

// Throws std::system_error when no thread can be started; no callback is made then.
template <class C>
void create_async(std::shared_ptr<C> creator, const std::shared_ptr<source_creator::IQuery>& query,
                  const CreatorCallback<C>& callback) {
    struct Block {
        std::shared_ptr<C> creator;
        std::shared_ptr<source_creator::IQuery> query;
        CreatorCallback<C> callback;
    };
    auto block = std::make_unique<Block>(Block{std::move(creator), query, callback});
    std::thread([block = std::move(block)] {
        typename C::Result result;
        // The callback expects every outcome as a result; an exception must not end the thread.
        try {
            result = block->creator->query_create(block->query);
        } catch (const std::exception& e) {
            result = C::Result::fail(e.what());
        } catch (...) {
            result = C::Result::fail("Creation Failed");
        }
        if (block->callback) block->callback(std::move(result));
    }).detach();
}

// Shared, so that a creation thread keeps its creator alive.
using SourceCreators = std::vector<std::shared_ptr<SourceCreator>>;
using SinkCreators = std::vector<std::shared_ptr<SinkCreator>>;

std::vector<SourceCreator*> list_source_creators(const SourceCreators& creators);
std::vector<SinkCreator*> list_sink_creators(const SinkCreators& creators);

// `creator` is one of `creators` (a plain pointer from the listing); one that is not throws
// std::invalid_argument "Creator Not Registered" and nothing starts.
void create_source_async(const SourceCreators& creators, SourceCreator* creator,
                         const std::shared_ptr<source_creator::IQuery>& query,
                         const CreatorCallback<SourceCreator>& callback);
void create_sink_async(const SinkCreators& creators, SinkCreator* creator,
                       const std::shared_ptr<source_creator::IQuery>& query, const CreatorCallback<SinkCreator>& callback);

}  // namespace velmar::vosk
