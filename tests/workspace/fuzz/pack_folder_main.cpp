// Packs a folder into one fuzz input of the workspace-folder target: pack_fuzz_folder <folder> <file>.
#include "folder_archive.hpp"

#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack_fuzz_folder <folder> <file>\n";
        return 2;
    }
    const auto packed = velmar::test::pack_folder(argv[1]);
    std::ofstream(argv[2], std::ios::binary) << packed;
    return 0;
}
