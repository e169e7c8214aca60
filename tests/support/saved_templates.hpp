#pragma once
// Reads a saved workspace's "bin_data" as the tests check it.
#include "support/temp_dir.hpp"

#include <cstdint>
#include <filesystem>

namespace velmar::test {

// The count of template records in the "2D_Template_Table" of `root`/workspace/bin_data; all
// bits set when the table cannot be found.
inline std::uint32_t saved_template_count(const std::filesystem::path& root) {
    const auto data = slurp(root / "workspace" / "bin_data");
    const auto at = data.find("version=0.1\n");
    if (at == std::string::npos || data.size() < at + 16) return ~0u;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i) count = (count << 8) | static_cast<std::uint8_t>(data[at + 12 + i]);
    return count;
}

}  // namespace velmar::test
