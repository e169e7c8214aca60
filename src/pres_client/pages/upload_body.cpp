#include "pres_client/pages/upload_body.hpp"

#include <cstdint>
#include <stdexcept>

namespace velmar::pres_client {

namespace {

void put_field(std::string& out, std::string_view bytes) {
    const auto size = static_cast<std::uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((size >> shift) & 0xff);
    out += bytes;
}

std::string take_field(std::string_view& body) {
    if (body.size() < 4) throw std::runtime_error("Upload body is truncated");
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<std::uint32_t>(static_cast<unsigned char>(body[i])) << (8 * i);
    body.remove_prefix(4);
    if (size > body.size()) throw std::runtime_error("Upload body is truncated");
    std::string field(body.substr(0, size));
    body.remove_prefix(size);
    return field;
}

}  // namespace

std::string encode_upload_body(const UploadedAsset& asset) {
    std::string out;
    out.reserve(12 + asset.image_key.size() + asset.package_key.size() + asset.png.size());
    put_field(out, asset.image_key);
    put_field(out, asset.package_key);
    put_field(out, asset.png);
    return out;
}

UploadedAsset decode_upload_body(std::string_view body) {
    UploadedAsset asset;
    asset.image_key = take_field(body);
    asset.package_key = take_field(body);
    asset.png = take_field(body);
    return asset;
}

}  // namespace velmar::pres_client
