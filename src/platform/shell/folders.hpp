#pragma once
// The system's temporary folder ($TMPDIR, else /tmp).
#include <filesystem>

namespace velmar::shell {

std::filesystem::path temp_folder();

}  // namespace velmar::shell
