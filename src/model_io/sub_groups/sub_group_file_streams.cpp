/*
 * Opens the files behind sub-group export and import, turning the atomic writer's runtime errors
 * into a state callers can test.
 */
#include "model_io/sub_groups/sub_group_file_streams.hpp"

#include "utils/logging/app_logger.hpp"

#include <stdexcept>

namespace velmar::vosk {

OutputStream::OutputStream(const std::filesystem::path& path) {
    try {
        // When this throws, the pointer stays null and `is_open` reports false; writing or
        // finishing needs it set.
        file_ = std::make_unique<utils::AtomicFileWriter>(path);
    } catch (const std::runtime_error& e) {
        utils::app_logger()->debug("{}", e.what());
    }
}

bool OutputStream::finish() {
    try {
        file_->commit();
        return true;
    } catch (const std::runtime_error& e) {
        utils::app_logger()->error("{}", e.what());
        return false;
    }
}

InputStream::InputStream(const std::filesystem::path& path)
    : FileHolder{std::ifstream(path, std::ios::binary | std::ios::in)}, StdInputStream(file) {}

InputStream::~InputStream() {
    if (file.is_open()) file.close();
}

}  // namespace velmar::vosk
