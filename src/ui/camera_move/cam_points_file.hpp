#pragma once
// The camera-points file "Cam_Points.json": a pretty-printed JSON array of
// {"Name", "Position": {"Rotate", "Scale", "Translate": {"x", "y", "z"}}}, "null" for no points.
#include "ui/camera_move/cam_pose.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmar::cam_wid {

inline constexpr const char* camera_points_file = "Cam_Points.json";
// A larger file is refused before it is read.
inline constexpr std::uint64_t max_camera_points_bytes = 16ull * 1024 * 1024;

struct CameraPoint {
    CameraPose pose;
    std::string name;
};

std::string points_to_text(const std::vector<CameraPoint>& points);

// Writes through a temporary file beside the target, so a failed write leaves the old file. Logs
// "Camera Position saved to file {}" on success; false (logged) on failure.
bool write_points(const std::filesystem::path& path, const std::vector<CameraPoint>& points);

// Parses the whole file, then replaces `points` element by element: a file that does not parse
// changes nothing; a malformed element keeps the points read before it. Throws the JSON library's
// errors, std::out_of_range for a number beyond float's range, or std::runtime_error for a file
// over max_camera_points_bytes.
void read_points(const std::filesystem::path& path, std::vector<CameraPoint>& points);
void points_from_text(const std::string& text, std::vector<CameraPoint>& points);

}  // namespace velmar::cam_wid
