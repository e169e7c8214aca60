/*
 * Stores each chunk before reporting it; a failed write is remembered and does not stop the
 * transfer.
 */
#include "updater/download_progress.hpp"

namespace velmar::updater {

void DownloadProgress::operator()(const network::client::h_client::ChunckInfo& info, std::string_view bytes) {
    if (!file_.write(bytes)) write_failed_ = true;
    if (!console_) return;
    *console_ << "\rDownload Progress: ";
    // 50 of 200 bytes shows 25%; a zero total must not reach the division.
    if (info.total_bytes != 0)
        *console_ << info.received_bytes * 100 / info.total_bytes << '%';
    else
        *console_ << info.received_bytes << " Bytes";
    console_->flush();
}

}  // namespace velmar::updater
