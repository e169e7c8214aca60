/*
 * Hands mesh lists to their meshes on one worker thread fed by a queue. The mutex guards the
 * queue, both flags and the first error; wake_ rouses the worker, and idle_ tells finish() that
 * nothing is queued or in progress. The lock is dropped during each upload, so add() can queue
 * more meanwhile.
 */
#include "workspace/assets/mesh_uploader.hpp"

namespace velmar::workspace {

// thread_ is declared last, so the mutex, queue and flags exist before run() can touch them.
MeshUploader::MeshUploader() : thread_([this] { run(); }) {}

MeshUploader::~MeshUploader() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void MeshUploader::add(MeshHandle mesh, MeshLists lists) {
    {
        std::lock_guard lock(mutex_);
        queue_.emplace_back(std::move(mesh), std::move(lists));
    }
    wake_.notify_one();
}

void MeshUploader::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void MeshUploader::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        auto [mesh, lists] = std::move(queue_.front());
        queue_.pop_front();
        // After a failure the remaining entries are still popped, just not uploaded, so the queue
        // empties and finish() can return.
        const bool failed = error_ != nullptr;
        busy_ = true;
        lock.unlock();
        std::exception_ptr error;
        if (!failed) {
            try {
                set_mesh_lists(*mesh, std::move(lists));
            } catch (...) {
                error = std::current_exception();
            }
        }
        // Released before busy_ is cleared, so the worker holds no handle or list once finish()
        // returns.
        mesh.reset();
        lists = {};
        lock.lock();
        busy_ = false;
        if (error && !error_) error_ = error;
        if (queue_.empty()) idle_.notify_all();
    }
}

}  // namespace velmar::workspace
