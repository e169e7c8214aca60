/*
 * Parses the input into camera points, writes them out as text, parses that text again and
 * compares both lists by order, name and pose. Only the first parse may refuse: an exception from
 * the writer or the second parse leaves the function, as does the std::logic_error for a mismatch.
 */
#include "cam_points_harness.hpp"

#include "ui/camera_move/cam_points_file.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace velmar::test {

namespace {

// Order counts: the same points in another sequence compare unequal.
bool same_points(const std::vector<cam_wid::CameraPoint>& a, const std::vector<cam_wid::CameraPoint>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto& p = a[i].pose;
        const auto& q = b[i].pose;
        if (a[i].name != b[i].name || p.translate != q.translate || p.rotate != q.rotate || p.scale != q.scale)
            return false;
    }
    return true;
}

}  // namespace

void read_camera_points_bytes(const std::uint8_t* data, std::size_t size) {
    std::vector<cam_wid::CameraPoint> points;
    try {
        cam_wid::points_from_text(std::string(reinterpret_cast<const char*>(data), size), points);
    } catch (const std::exception&) {
        return;
    }
    // A file the reader took is one the widget saves again on the next workspace save.
    std::vector<cam_wid::CameraPoint> again;
    cam_wid::points_from_text(cam_wid::points_to_text(points), again);
    if (!same_points(points, again)) throw std::logic_error("camera points changed on the way back");
}

}  // namespace velmar::test
