/*
 * Runs the translator on one worker thread and hands each result out once, by key. A key is first
 * unknown while the containers are read, then pending, then made, and gone once taken. Takers
 * sleep on a condition variable until the reading is over and their key is no longer pending. The
 * mutex guards these states but is not held during a translation, so finished programs can be
 * taken while others are being made.
 */
#include "platform/gpu/translate_ahead.hpp"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace velmar::gpu {
namespace {

// What the worker made of one program: its translation, or what the translator threw (the taker
// throws it, as it would have when translating itself).
struct Made {
    // Exactly one of the two is set once the worker stores the entry.
    std::shared_ptr<const Translation> translation;
    std::exception_ptr error;
};

class AheadStore {
public:
    // A process ending before its device took the programs does not wait for the rest.
    ~AheadStore() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // Outside the lock, because the worker needs the mutex to see `stopping_`. A translation
        // already running is finished first.
        join();
    }

    void start(std::function<std::vector<std::string>()> read) {
        join();
        std::lock_guard lock(mutex_);
        // Set before the thread exists, so a take right after this waits instead of finding
        // nothing.
        reading_ = true;
        worker_ = std::thread([this, read = std::move(read)] { run(read); });
    }

    std::shared_ptr<const Translation> take(const std::string& key) {
        std::unique_lock lock(mutex_);
        // Until the reading is over nobody knows which keys will come, so every taker waits, even
        // for a key that turns out absent. A key that was already taken gives null.
        changed_.wait(lock, [&] { return !reading_ && !pending_.contains(key); });
        const auto found = made_.find(key);
        if (found == made_.end()) return nullptr;
        Made taken = std::move(found->second);
        made_.erase(found);
        lock.unlock();
        if (taken.error) std::rethrow_exception(taken.error);
        return taken.translation;
    }

private:
    void run(const std::function<std::vector<std::string>()>& read) {
        std::vector<std::pair<std::string, Stage>> keys;
        try {
            std::unordered_set<std::string> seen;
            for (const std::string& code : read()) {
                ContainerInfo info{};
                if (!read_container(code.data(), code.size(), &info) || info.program_type > 2) continue;
                const Stage stage = info.program_type == 0 ? stage_ps : info.program_type == 1 ? stage_vs : stage_gs;
                std::string key = translation_key(code.data(), code.size(), stage);
                // A program two entries share is translated once.
                if (seen.insert(key).second) keys.emplace_back(std::move(key), stage);
            }
        } catch (const std::exception&) {
            // A read that fails part way drops all its keys, then goes on below: `reading_` must
            // still be cleared or takers would wait forever.
            keys.clear();
        }
        {
            std::lock_guard lock(mutex_);
            // Keys become pending in the same locked step that ends the reading; otherwise a taker
            // could slip between and miss its program.
            for (const auto& key : keys) pending_.insert(key.first);
            reading_ = false;
        }
        changed_.notify_all();
        for (const auto& [key, stage] : keys) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return;
            }
            Made made;
            try {
                // The key holds the container after its first byte.
                made.translation =
                    std::make_shared<const Translation>(translate_shader(key.data() + 1, key.size() - 1, stage));
            } catch (...) {
                made.error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                // Stored and removed from pending under one lock, so a taker never sees the key in
                // neither place.
                made_.insert_or_assign(key, std::move(made));
                pending_.erase(key);
            }
            // Wakes all, since the waiters may want different keys.
            changed_.notify_all();
        }
    }

    void join() {
        if (worker_.joinable()) worker_.join();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool reading_ = false;
    bool stopping_ = false;
    std::unordered_set<std::string> pending_;
    std::unordered_map<std::string, Made> made_;
    std::thread worker_;
};

AheadStore& store() {
    // Destroyed at exit, which joins the worker; a std::thread still joinable when destroyed would
    // end the process with std::terminate.
    static AheadStore instance;
    return instance;
}

}  // namespace

std::string translation_key(const void* code, std::size_t length, Stage stage) {
    // The stage byte keeps equal containers apart by stage; run() skips it to get the container
    // back.
    std::string key(1, static_cast<char>(stage));
    key.append(static_cast<const char*>(code), length);
    return key;
}

void translate_ahead(std::function<std::vector<std::string>()> read_containers) {
    store().start(std::move(read_containers));
}

std::shared_ptr<const Translation> take_translated_ahead(const std::string& key) { return store().take(key); }

}  // namespace velmar::gpu
