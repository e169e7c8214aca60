#pragma once
// Small media files made with the ffmpeg command once per test program.
#include "support/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace velmar::test {

class MediaFiles {
public:
    static MediaFiles& get() {
        static MediaFiles files;
        return files;
    }
    // Runs ffmpeg with `args` writing `name` into the folder; made once per name.
    std::string make(const std::string& name, const std::string& args) {
        const auto file = dir_ / name;
        if (!std::filesystem::exists(file)) {
            const std::string command =
                "ffmpeg -hide_banner -loglevel error -nostdin -y " + args + " '" + file.string() + "'";
            if (std::system(command.c_str()) != 0 || !std::filesystem::exists(file))
                throw std::runtime_error("ffmpeg could not make " + name);
        }
        return file.string();
    }
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    TempDir dir_;
};

}  // namespace velmar::test
