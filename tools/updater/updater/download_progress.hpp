#pragma once
// The download's chunk receiver: writes each chunk to the package file and reports progress.
#include "network/http_client.hpp"
#include "utils/files/output_stream.hpp"

#include <ostream>
#include <string_view>

namespace velmar::updater {

class DownloadProgress {
public:
    // `console` null: no progress text.
    DownloadProgress(utils::writer::IOutputStream& file, std::ostream* console) : file_(file), console_(console) {}

    // Writes the bytes, then "\rDownload Progress: N%" (received * 100 / total, truncated) on the
    // console; without an announced total, the byte count instead.
    void operator()(const network::client::h_client::ChunckInfo& info, std::string_view bytes);

    // A write to the file failed; later chunks are still counted but the file is unusable.
    bool write_failed() const { return write_failed_; }

private:
    utils::writer::IOutputStream& file_;
    std::ostream* console_;
    bool write_failed_ = false;
};

}  // namespace velmar::updater
