#pragma once
// "remote_endpoints" in the settings folder: the host names of the phone-remote relay and of the
// 3D-model catalogue, {"relay_host": text, "models_host": text}. Both are empty until configured.
#include "pres_client/common/remote_types.hpp"

#include <string>

namespace velmar::pres_client {

struct RemoteEndpoints {
    std::string relay_host;
    std::string models_host;
};

// A missing file is first written with empty hosts; an unreadable or malformed one is logged and
// reads as empty hosts, and is left as it is.
RemoteEndpoints read_remote_endpoints();
// False (logged) when the file cannot be written.
bool write_remote_endpoints(const RemoteEndpoints& endpoints);

// The model catalogue endpoint: the configured host, port "443", HTTPS, "/vosk_mobile_present_models".
HostInfo models_catalogue_host();

}  // namespace velmar::pres_client
