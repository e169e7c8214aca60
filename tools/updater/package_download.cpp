#include "updater/package_download.hpp"

#include "network/http_client.hpp"
#include "network/network_context.hpp"
#include "updater/download_progress.hpp"
#include "updater/package_signature.hpp"
#include "updater/private_folder.hpp"
#include "updater/url_parts.hpp"
#include "utils/files/file_io.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <ext/stdio_filebuf.h>

#include <ostream>
#include <stdexcept>

namespace velmar::updater {

namespace fs = std::filesystem;
using network::client::IHttpClient;

namespace {

std::string read_hand_off(std::string_view json_path) {
    const std::string path(json_path);
    try {
        return utils::read_file(path.c_str());
    } catch (const std::ios_base::failure&) {
        throw std::runtime_error("Cannot Read File " + path);
    }
}

// Downloads `target` into the new file `path`, refusing more than `limit` bytes (announced or
// received) before they are written. `what` names the file in the error.
void download_file(IHttpClient& client, const std::string& target, const fs::path& path, std::ostream* progress,
                   std::string_view what, std::uint64_t limit) {
    __gnu_cxx::stdio_filebuf<char> buffer(create_new_file(path), std::ios::out | std::ios::binary);
    std::ostream file(&buffer);
    bool ok = false;
    bool write_failed = false;
    {
        const auto stream = utils::writer::make_output_stream(file);
        DownloadProgress receiver(*stream, progress);
        ok = client.download(target, [&](const network::client::h_client::ChunckInfo& info, std::string_view bytes) {
            if (info.total_bytes > limit || info.received_bytes > limit) {
                if (progress) *progress << std::endl;
                throw std::runtime_error(fmt::format("{} Larger than {} Bytes", what, limit));
            }
            receiver(info, bytes);
        });
        write_failed = receiver.write_failed();
    }
    file.flush();
    if (buffer.close() == nullptr) file.setstate(std::ios::failbit);
    // A failure message must not run on from a progress line.
    if (progress && !ok) *progress << std::endl;
    if (write_failed || file.fail()) throw std::runtime_error("Error Writing File " + path.string());
    if (!ok) {
        const unsigned status = client.last_status();
        // A 2xx status here means the body arrived incomplete.
        if (status != 0 && status / 100 != 2)
            throw std::runtime_error(fmt::format("{} Download Failed (HTTP status {})", what, status));
        throw std::runtime_error(fmt::format("{} Download Failed", what));
    }
}

}  // namespace

bool write_installer(std::string_view json_path, const fs::path& installer_path, Console console) {
    console.out << "Json Path " << json_path << std::endl;
    const std::string text = read_hand_off(json_path);
    // One hand-off file for one run: once read it has done its work.
    std::error_code ignored;
    fs::remove(fs::path(json_path), ignored);
    const nlohmann::json hand_off = nlohmann::json::parse(text);
    if (!hand_off.is_object() || !hand_off.contains("dwn_url")) {
        console.out << "No Download Url" << std::endl;
        return false;
    }
    const auto address = hand_off.at("dwn_url").get<std::string>();
    const UrlParts parts = parse_url(address, console.err);
    if (parts.host.empty()) throw std::runtime_error("Invalid Download Url " + address);
    // The package is code that will run: it comes only over an authenticated connection.
    if (parts.scheme != "https") throw std::runtime_error("Download Url Is Not Https " + address);

    network::client::NetworkContext context;
    const auto client = network::client::create_http_client(context, parts.host, parts.port,
                                                            parts.scheme == "https", 11, std::nullopt);
    // The factory has logged why; nothing may be asked of a missing client.
    if (!client) throw std::runtime_error("Connection Problem");

    console.out << "Installer Path " << installer_path.string() << std::endl;
    // The small signature first: without one there is no reason to fetch the package.
    const fs::path signature = signature_path(installer_path);
    download_file(*client, signature_target(parts), signature, nullptr, "Signature", kMaxSignatureBytes);
    if (fs::file_size(signature) == 0) throw SignatureError("Package Signature Empty " + signature.string());
    download_file(*client, request_target(parts), installer_path, &console.out, "Package", kMaxPackageBytes);
    console.out << "\rDownload End " << std::endl;
    return true;
}

}  // namespace velmar::updater
