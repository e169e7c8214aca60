#include "platform/shell/folders.hpp"

namespace velmar::shell {

std::filesystem::path temp_folder() { return std::filesystem::temp_directory_path(); }

}  // namespace velmar::shell
