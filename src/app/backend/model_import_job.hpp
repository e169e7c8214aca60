#pragma once
// A model file read by the import library away from the main thread, so that the editor keeps
// drawing while a large or hostile file is read; AppBackend::finish_3D_import brings the objects
// into the scene on the main thread.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace velmar::modelIO {
class ModelRead;
}

namespace velmar::vosk {

class ModelImportJob {
public:
    explicit ModelImportJob(std::filesystem::path file);
    ~ModelImportJob();
    ModelImportJob(const ModelImportJob&) = delete;
    ModelImportJob& operator=(const ModelImportJob&) = delete;

    // Reads the file; once, on any thread.
    void run();

    const std::filesystem::path& file() const { return file_; }
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    std::chrono::steady_clock::duration elapsed() const { return std::chrono::steady_clock::now() - started_; }
    // Once ready: the model (null when the reading itself failed), and the reason of that failure.
    const modelIO::ModelRead* read() const { return read_.get(); }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path file_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::unique_ptr<modelIO::ModelRead> read_;
    std::string error_;
    std::atomic<bool> ready_{false};
};

}  // namespace velmar::vosk
