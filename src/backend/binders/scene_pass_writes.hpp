#pragma once
// How the scene passes write the camera's targets.
#include "backend/graph/pass_builder_interface.hpp"

namespace velmar::backend {

// Ambient and shadow passes: colour cleared to (0, 0, 0, 0), depth to 1, stencil to 1; no
// blending; depth test less.
IPassBuilder::WriteFlags clearing_pass_writes();
// Light passes: nothing cleared, each light's colour and alpha added (one + one), drawn only where
// the depth equals what the ambient pass wrote.
IPassBuilder::WriteFlags light_pass_writes();

}  // namespace velmar::backend
