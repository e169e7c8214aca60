/*
 * Ties a temporary folder to the lifetime of an object and opens new files for writing.
 */
#include "updater/private_folder.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace velmar::updater {

namespace fs = std::filesystem;

PrivateFolder::PrivateFolder(const fs::path& parent) {
    // mkdtemp overwrites the X's in place, so it needs a writable string.
    std::string name = (parent / "velmar-update-XXXXXX").string();
    // mkdtemp makes the folder with mode 0700 under a name nobody could have taken before.
    if (!::mkdtemp(name.data())) throw std::runtime_error("Cannot Make Folder In " + parent.string());
    path_ = name;
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    // Errors go into `ignored`, as an exception leaving a destructor would end the program.
    fs::remove_all(path_, ignored);
}

int create_new_file(const fs::path& path) {
    // The caller must close the descriptor; O_CLOEXEC keeps it from programs started by exec.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("Cannot Write File " + path.string());
    return fd;
}

}  // namespace velmar::updater
