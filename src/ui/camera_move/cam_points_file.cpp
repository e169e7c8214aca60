#include "ui/camera_move/cam_points_file.hpp"

#include "utils/logging/app_logger.hpp"
#include "utils/files/atomic_file.hpp"
#include "utils/files/file_io.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace velmar::cam_wid {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

json vec_json(const glm::vec3& v) {
    return json{{"x", static_cast<double>(v.x)}, {"y", static_cast<double>(v.y)}, {"z", static_cast<double>(v.z)}};
}

// A number beyond float's range would read as infinity, which is saved as null and so makes the
// next save unreadable.
float coordinate(const json& value) {
    // true and false read as 1 and 0, as the library reads them into a float.
    const double number = value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>();
    if (!(std::fabs(number) <= std::numeric_limits<float>::max()))
        throw std::out_of_range(fmt::format("Camera Point Value Out Of Range {}", value.dump()));
    return static_cast<float>(number);
}

// operator[] on a mutable copy gives the library's own messages for elements of the wrong kind.
glm::vec3 vec_from(json& value) {
    return {coordinate(value["x"]), coordinate(value["y"]), coordinate(value["z"])};
}

}  // namespace

std::string points_to_text(const std::vector<CameraPoint>& points) {
    json array;
    for (const auto& point : points) {
        array.push_back({{"Name", point.name},
                         {"Position",
                          {{"Translate", vec_json(point.pose.translate)},
                           {"Rotate", vec_json(point.pose.rotate)},
                           {"Scale", vec_json(point.pose.scale)}}}});
    }
    return array.dump(4) + "\n";
}

bool write_points(const fs::path& path, const std::vector<CameraPoint>& points) {
    try {
        // Written as "<file>.part" and renamed over the file, so a failed save keeps the old points.
        utils::AtomicFileWriter out(path, ".part");
        out.write(points_to_text(points));
        out.commit();
    } catch (const std::exception& e) {
        utils::app_logger()->error("Camera Position not saved to file {} {}", path.string(), e.what());
        return false;
    }
    utils::app_logger()->info("Camera Position saved to file {}", path.string());
    return true;
}

void points_from_text(const std::string& text, std::vector<CameraPoint>& points) {
    json root = json::parse(text);
    points.clear();
    for (json& element : root) {
        CameraPoint point;
        point.name = element["Name"].get<std::string>();
        json& position = element["Position"];
        point.pose.translate = vec_from(position["Translate"]);
        point.pose.rotate = vec_from(position["Rotate"]);
        point.pose.scale = vec_from(position["Scale"]);
        points.push_back(std::move(point));
    }
}

void read_points(const fs::path& path, std::vector<CameraPoint>& points) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (!ec && size > max_camera_points_bytes)
        throw std::runtime_error(fmt::format("Camera Points File Larger than {} bytes", max_camera_points_bytes));
    points_from_text(utils::read_file_checked(path.string()), points);
    utils::app_logger()->debug("Data read from {} finished", path.string());
}

}  // namespace velmar::cam_wid
