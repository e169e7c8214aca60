#pragma once
// One local model offered to the phone: its keys and its decoded thumbnail.
#include "utils/images/image.hpp"

#include <string>

namespace velmar::pres_client {

struct LocalResource {
    std::string image_key;    // "img_" + model folder name, or empty
    std::string package_key;  // "pkg_" + model folder name, or empty
    utils::Image image;       // RGBA8
};

}  // namespace velmar::pres_client
