#include "platform/gpu/gl_thread.hpp"

#include "platform/gpu/executor.hpp"

#include <cstdlib>
#include <vector>

namespace velmar::gpu {
namespace {

// GL threads whose device died on the thread itself cannot join themselves: they are parked
// here and joined by the next thread that starts a device, or at exit.
struct Reaper {
    std::mutex mutex;
    std::vector<std::thread> threads;

    void park(std::thread t) {
        std::lock_guard lock(mutex);
        threads.push_back(std::move(t));
    }
    void join_all() {
        std::vector<std::thread> parked;
        {
            std::lock_guard lock(mutex);
            parked.swap(threads);
        }
        for (auto& t : parked) t.join();
    }
};

// Never destroyed: a parked thread may still be finishing while the process exits.
Reaper& reaper() {
    static Reaper* r = [] {
        auto* made = new Reaper;
        std::atexit([] { reaper().join_all(); });
        return made;
    }();
    return *r;
}

}  // namespace

GlThread::GlThread(const GlContextFactory& factory) : shared_(std::make_shared<Shared>()) {
    reaper().join_all();
    thread_ = std::thread(&GlThread::run, shared_, factory);
    std::unique_lock lock(shared_->mutex);
    shared_->finished.wait(lock, [&] { return shared_->ready; });
}

GlThread::~GlThread() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->wake.notify_one();
    }
    // The last reference to a device can go inside a batch on the GL thread itself: then the
    // thread finishes that batch and ends on its own.
    if (thread_.get_id() == std::this_thread::get_id())
        reaper().park(std::move(thread_));
    else
        thread_.join();
}

// The executor lives from start-up until the thread stops, which only the destructor asks for.
void GlThread::drop_drawing() {
    if (ok()) shared_->executor->drop_drawing();
}

void GlThread::wait(std::uint64_t batch) {
    std::unique_lock lock(shared_->mutex);
    if (shared_->completed >= batch) return;
    if (batch > shared_->wanted) shared_->wanted = batch;
    if (shared_->idle) shared_->wake.notify_one();
    shared_->finished.wait(lock, [&] { return shared_->completed >= batch; });
}

void GlThread::run(std::shared_ptr<Shared> shared, GlContextFactory factory) {
    shared->id = std::this_thread::get_id();
    std::unique_ptr<IGlContext> context = factory ? factory() : nullptr;
    std::unique_ptr<Executor> executor;
    if (context && context->make_current()) executor = make_executor(*context);
    {
        std::lock_guard lock(shared->mutex);
        shared->ok = executor != nullptr;
        shared->executor = std::move(executor);
        shared->ready = true;
        shared->finished.notify_all();
    }
    if (!shared->ok) return;
    // While the device's user goes on with its start-up: the first present then waits less.
    shared->executor->prepare_present();

    Stream batch;
    for (;;) {
        std::uint64_t id;
        {
            std::unique_lock lock(shared->mutex);
            while (shared->pending.empty() && shared->wanted <= shared->completed && !shared->stop) {
                shared->idle = true;
                shared->wake.wait(lock);
                shared->idle = false;
            }
            if (shared->pending.empty() && shared->wanted <= shared->completed && shared->stop) break;
            batch.swap(shared->pending);
            id = shared->next_batch++;
        }
        shared->executor->run(batch);
        batch.clear();
        {
            std::lock_guard lock(shared->mutex);
            shared->completed = id;
            shared->finished.notify_all();
        }
    }
    shared->executor.reset();
    context->release_current();
    context.reset();
}

}  // namespace velmar::gpu
