/*
 * Turns a folder tree into one byte string and back. Packing sorts the paths, so the same tree
 * gives the same bytes, while unpacking accepts arbitrary bytes: lengths are cut to what is left
 * and unusable entries are passed over.
 */
#include "folder_archive.hpp"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace velmar::test {

namespace fs = std::filesystem;

namespace {

// Lowest byte first: 300 is written as 2c 01 00 00.
void put_size(std::string& out, std::uint32_t size) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((size >> shift) & 0xff));
}

// A relative path of plain parts only: no root, no "..", ".", or empty part.
bool stays_inside(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t begin = 0;
    // The bound includes name.size() so that a trailing slash is caught: for "a/" the second part
    // starts at 2, is empty and fails.
    while (begin <= name.size()) {
        const auto end = std::min(name.find('/', begin), name.size());
        const auto part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string_view::npos) return false;
        begin = end + 1;
    }
    return true;
}

}  // namespace

std::string pack_folder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::string out;
    for (const auto& file : files) {
        const auto name = file.lexically_relative(folder).generic_string();
        // The length must fit the single byte written below.
        if (name.size() > 255) throw std::runtime_error("Name Too Long " + name);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        out.push_back(static_cast<char>(name.size()));
        out += name;
        put_size(out, static_cast<std::uint32_t>(bytes.size()));
        out += bytes;
    }
    return out;
}

void unpack_folder(std::string_view bytes, const fs::path& folder) {
    // Each round removes at least the length byte, so the loop ends on any input.
    while (!bytes.empty()) {
        // Without the unsigned cast, lengths above 127 could turn negative and then huge.
        const std::size_t name_size = static_cast<std::uint8_t>(bytes.front());
        bytes.remove_prefix(1);
        const auto name = bytes.substr(0, name_size);
        bytes.remove_prefix(name.size());
        std::uint32_t size = 0;
        for (int shift = 0; shift < 32 && !bytes.empty(); shift += 8) {
            size |= std::uint32_t(static_cast<std::uint8_t>(bytes.front())) << shift;
            bytes.remove_prefix(1);
        }
        const auto content = bytes.substr(0, size);
        bytes.remove_prefix(content.size());
        // The entry's bytes are already consumed here, so skipping it leaves the next entry
        // correctly aligned.
        if (!stays_inside(name)) continue;
        const auto path = folder / fs::path(std::string(name));
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error || fs::is_directory(path, error)) continue;
        std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
    }
}

}  // namespace velmar::test
