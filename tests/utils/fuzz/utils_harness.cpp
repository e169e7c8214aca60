#include "utils_harness.hpp"

#include "utils/settings/engine_config.hpp"
#include "utils/images/image_codec.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace velmar::test {

void decode_image_bytes(const std::uint8_t* data, std::size_t size) {
    try {
        const auto image = utils::decode_image_rgba(gsl::span<const std::uint8_t>(data, size));
        image.check_buffer();
    } catch (const std::exception&) {
        // Import and the previews report a file that does not decode.
    }
}

void read_engine_config_bytes(const std::uint8_t* data, std::size_t size) {
    // The configuration is read from its file; one file per process, rewritten for each input.
    struct OwnFile {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("velmar-fuzz-engine-config-" + std::to_string(::getpid()));
        ~OwnFile() {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    };
    static const OwnFile own;
    const auto& file = own.path;
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    try {
        (void)utils::parse_engine_config(file);
    } catch (const std::exception&) {
        // Start-up logs it and keeps the defaults.
    }
}

}  // namespace velmar::test
