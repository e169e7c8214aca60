#pragma once
// Feeds a packed workspace folder (folder_archive.hpp) to the program's workspace load: the
// entries are written into a fresh folder and loaded by a workspace holder over the headless
// render back end. The load turns every refusal into a failed result; anything else is a fault.
#include "workspace/json/workspace_result.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmar::test {

workspace::WorkspaceResult load_packed_workspace(std::string_view packed);

void load_workspace_folder_bytes(const std::uint8_t* data, std::size_t size);

}  // namespace velmar::test
