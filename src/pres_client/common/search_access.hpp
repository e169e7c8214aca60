#pragma once
// A source of 3D models for the phone's model pages: its listing, preview images and the record
// of which model the phone chose.
#include <string>
#include <string_view>
#include <vector>

namespace velmar::pres_client {

struct SearchRecord {
    std::string image_name;    // what get_image takes
    std::string title;         // the download link's label
    std::string package_name;  // what select_download takes
    bool has_image = true;     // false: the page shows a placeholder to tap instead
};

class ISearchAccess {
public:
    virtual ~ISearchAccess() = default;
    virtual std::vector<SearchRecord> get_records() = 0;
    // The image file's bytes, or empty.
    virtual std::string get_image(std::string_view name) = 0;
    virtual void select_download(std::string_view name) = 0;
    virtual std::string get_name() = 0;
};

}  // namespace velmar::pres_client
