#pragma once
// The body of "/upload_local_image": image key, package key and PNG bytes, each a 32-bit
// little-endian byte count followed by the bytes.
#include "pres_client/pages/remote_store.hpp"

#include <string>
#include <string_view>

namespace velmar::pres_client {

std::string encode_upload_body(const UploadedAsset& asset);

// Throws std::runtime_error when the body is shorter than its counts say.
UploadedAsset decode_upload_body(std::string_view body);

}  // namespace velmar::pres_client
