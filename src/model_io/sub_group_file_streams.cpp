/*
 * File-backed sub-group streams that open in binary in the constructor and close in the destructor
 * if still open.
 */
#include "model_io/sub_group_file_streams.hpp"

namespace velmar::vosk {

OutputStream::OutputStream(const std::filesystem::path& path)
    : FileHolder{std::ofstream(path, std::ios::binary | std::ios::out | std::ios::trunc)}, StdOutputStream(file) {}

OutputStream::~OutputStream() {
    if (file.is_open()) file.close();
}

bool OutputStream::finish() {
    // The close comes first because it flushes the last bytes, and a failed flush shows only in
    // the state afterwards.
    file.close();
    return !file.fail();
}

InputStream::InputStream(const std::filesystem::path& path)
    : FileHolder{std::ifstream(path, std::ios::binary | std::ios::in)}, StdInputStream(file) {}

InputStream::~InputStream() {
    if (file.is_open()) file.close();
}

}  // namespace velmar::vosk
