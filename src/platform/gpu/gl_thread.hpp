#pragma once
// The thread that owns the GL context. Work reaches it as commands appended to one pending
// stream; it takes the whole stream whenever it is idle, so calls batch up by themselves.
#include "platform/gpu/commands.hpp"
#include "platform/gpu/gl_context.hpp"
#include "platform/gpu/stream.hpp"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace velmar::gpu {

class Executor;

class GlThread {
public:
    explicit GlThread(const GlContextFactory& factory);
    ~GlThread();
    GlThread(const GlThread&) = delete;
    GlThread& operator=(const GlThread&) = delete;

    // False when no GL 4.5 context could be made.
    bool ok() const { return shared_->ok; }

    // Runs `fill(stream, batch)` on the pending stream under the queue lock, `batch` being the
    // batch that will execute it; returns that batch.
    template <class F>
    std::uint64_t record(F&& fill) {
        std::unique_lock lock(shared_->mutex);
        const std::uint64_t batch = shared_->next_batch;
        fill(shared_->pending, batch);
        if (shared_->idle) shared_->wake.notify_one();
        return batch;
    }

    // Queues fn(executor, payload) with a copy of `payload`.
    template <class T>
    std::uint64_t post(void (*fn)(Executor&, T&), const T& payload) {
        static_assert(std::is_trivially_copyable_v<T>);
        return record([&](Stream& s, std::uint64_t) {
            auto* task = s.emit<CmdTask>(op_task, sizeof(Posted<T>) + 16);
            task->run = &trampoline<T>;
            const Posted<T> posted{fn, payload};
            std::memcpy(task_payload(task), &posted, sizeof posted);
        });
    }

    static void* task_payload(const CmdTask* task) {
        auto at = reinterpret_cast<std::uintptr_t>(task + 1);
        return reinterpret_cast<void*>((at + 15) & ~std::uintptr_t{15});
    }

    // Blocks until `batch` has executed.
    void wait(std::uint64_t batch);
    // Blocks until everything recorded so far has executed.
    void finish() { wait(record([](Stream&, std::uint64_t) {})); }
    // The batch the next recorded command will run in.
    std::uint64_t pending_batch() {
        std::lock_guard lock(shared_->mutex);
        return shared_->next_batch;
    }
    bool done(std::uint64_t batch) {
        std::lock_guard lock(shared_->mutex);
        return shared_->completed >= batch;
    }

    bool on_gl_thread() const { return std::this_thread::get_id() == shared_->id; }
    // See Executor::drop_drawing: what is queued and not yet run is drawn no more.
    void drop_drawing();
    // Only on the GL thread.
    Executor& executor() { return *shared_->executor; }

private:
    template <class T>
    struct Posted {
        void (*fn)(Executor&, T&);
        T value;
    };
    template <class T>
    static void trampoline(Executor& e, void* p) {
        auto* posted = static_cast<Posted<T>*>(p);
        posted->fn(e, posted->value);
    }

    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable finished;
        Stream pending;
        std::uint64_t next_batch = 1;
        std::uint64_t completed = 0;
        std::uint64_t wanted = 0;  // the highest batch someone waits for
        bool idle = false;
        bool stop = false;
        bool ready = false;
        bool ok = false;
        std::thread::id id;
        std::unique_ptr<IGlContext> context;
        std::unique_ptr<Executor> executor;
    };
    static void run(std::shared_ptr<Shared> shared, GlContextFactory factory);

    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace velmar::gpu
