/*
 * Reads a model file on whichever thread calls run and publishes the outcome through one atomic
 * flag.
 */
#include "app/backend/model_import_job.hpp"

#include "model_io/import/model_read.hpp"
#include "utils/logging/app_logger.hpp"

namespace velmar::vosk {

ModelImportJob::ModelImportJob(std::filesystem::path file) : file_(std::move(file)) {}

// Defined here because the unique_ptr needs the complete ModelRead, which the header only
// declares.
ModelImportJob::~ModelImportJob() = default;

void ModelImportJob::run() {
    try {
        read_ = modelIO::ModelRead::from_file(file_.string());
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    // Counted from construction, so time spent waiting for a thread is included.
    const auto seconds = std::chrono::duration<double>(elapsed()).count();
    if (read_ && read_->model()) {
        utils::app_logger()->info("3D Object Read From {} In {:.1f} s", file_.string(), seconds);
    } else {
        utils::app_logger()->info("3D Object Read From {} Refused In {:.1f} s", file_.string(), seconds);
    }
    // Must stay last: whoever sees ready() true also sees read_ and error_ complete.
    ready_.store(true, std::memory_order_release);
}

}  // namespace velmar::vosk
