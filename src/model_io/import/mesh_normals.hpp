#pragma once
// Normals for a triangle mesh that came without them: the light passes read a normal stream.
#include "backend/wrappers/mesh_wrapper.hpp"

#include <vector>

namespace velmar::modelIO {

// One normal per position: the triangles around a vertex, each weighted by its area, with the
// winding the model importer's own normal step uses (cross(p1 - p0, p2 - p0)). A vertex on no
// triangle gets (0, 0, 0). Every index must be below positions.size().
std::vector<backend::Float3> generate_normals(const std::vector<backend::Float3>& positions,
                                              const std::vector<backend::Triangle>& triangles);

}  // namespace velmar::modelIO
