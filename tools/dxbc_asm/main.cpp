// velmar_dxbc_asm [--name NAME] [--source FILE] -o OUT.dxbc LISTING
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "dxbc_asm/assembler.hpp"

namespace {

// Reads the whole file as raw bytes, without newline translation. A failed open returns false
// before out is touched; an empty file is a success that yields an empty string.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int usage() {
    std::cerr << "usage: velmar_dxbc_asm [--name NAME] [--source FILE] -o OUT.dxbc LISTING\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string listing_path, out_path, source_path;
    velmar::dxbc::AssembleOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given as the last argument has no value, so it fails this test, is refused
        // below for its leading dash and ends in the usage text.
        if ((arg == "-o" || arg == "--name" || arg == "--source") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "-o") out_path = value;
            else if (arg == "--name") options.debug_name = value;
            else source_path = value;
        } else if (!arg.empty() && arg[0] != '-' && listing_path.empty()) {
            // Only the first plain argument is taken; a second one finds listing_path filled and
            // leads to usage.
            listing_path = arg;
        } else {
            return usage();
        }
    }
    if (listing_path.empty() || out_path.empty()) return usage();

    std::string listing;
    if (!read_file(listing_path, listing)) {
        std::cerr << listing_path << ": cannot read\n";
        return 1;
    }
    if (!source_path.empty() && !read_file(source_path, options.source_text)) {
        std::cerr << source_path << ": cannot read\n";
        return 1;
    }
    // Included listings are found beside the listing that names them first.
    const std::filesystem::path folder = std::filesystem::path(listing_path).parent_path();
    // The lambda holds folder by reference, so folder must outlive the assemble call. An absolute
    // name replaces the folder when joined with '/'.
    options.include = [&folder](const std::string& name) {
        std::string text;
        if (!read_file((folder / name).string(), text)) throw std::invalid_argument(".include " + name + ": cannot read");
        return text;
    };
    try {
        // Assembly finishes before the output is opened, so a listing that is refused leaves an
        // earlier output file untouched.
        const auto bytes = velmar::dxbc::assemble(listing, options);
        std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Stream errors stick, so this one test after flushing covers a failed open, write or
        // flush.
        if (!out.flush()) {
            std::cerr << out_path << ": cannot write\n";
            std::remove(out_path.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << listing_path << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
