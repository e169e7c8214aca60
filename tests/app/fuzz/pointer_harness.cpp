/*
 * Turns one input into a file on disk, has it parsed and checks where the workspace and tool UI
 * members would land. The same file is overwritten on every call, so calls within a process must
 * not overlap. A parse failure ends the call quietly, while the std::logic_error of the member
 * check reaches the caller.
 */
#include "pointer_harness.hpp"

#include "app/backend/pointer_file.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace velmar::test {

namespace {

namespace fs = std::filesystem;

// The reader takes a path, so each input goes through one file of this process's own.
struct PointerRoot {
    PointerRoot() : root(fs::temp_directory_path() / ("velmar-fuzz-pointer-" + std::to_string(::getpid()))) {
        fs::create_directories(root);
    }
    ~PointerRoot() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

void check_member(const fs::path& root, const std::optional<std::string>& member) {
    if (!member) return;
    fs::path placed;
    try {
        placed = vosk::member_inside(root, *member);
    } catch (const std::runtime_error&) {
        return;
    }
    const auto inside = placed.lexically_relative(root);
    // For root /t/r, a member at /t/r/a gives "a" and passes, while /t/x gives "../x" and throws.
    // The comparison is purely lexical.
    if (inside.empty() || *inside.begin() == "..") throw std::logic_error("member placed outside the root");
}

}  // namespace

void read_pointer_bytes(const std::uint8_t* data, std::size_t size) {
    static const PointerRoot folder;
    const auto file = folder.root / "show.wbkt";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    vosk::PointerFile pointer;
    try {
        pointer = vosk::read_pointer_file(file);
    } catch (const std::exception&) {
        return;
    }
    check_member(folder.root, pointer.workspace);
    check_member(folder.root, pointer.tool_ui);
}

}  // namespace velmar::test
