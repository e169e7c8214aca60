#pragma once
// Gives read meshes their lists on a thread of its own, in the order they were read, so the copy
// into the GPU command stream overlaps reading the rest of the file.
#include "workspace/assets/mesh_records.hpp"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace velmar::workspace {

class MeshUploader {
public:
    MeshUploader();
    // Waits for the meshes handed over; an error not collected by finish() is dropped.
    ~MeshUploader();
    MeshUploader(const MeshUploader&) = delete;
    MeshUploader& operator=(const MeshUploader&) = delete;

    void add(MeshHandle mesh, MeshLists lists);
    // Waits until every mesh added has its lists, then rethrows the first error a mesh gave;
    // the meshes after that one are left without lists, as a reader stopping there would.
    void finish();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::pair<MeshHandle, MeshLists>> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace velmar::workspace
