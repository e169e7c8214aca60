#pragma once
// Little-endian chunk builder with back-patching and a shared string pool.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmar::dxbc {

class ByteWriter {
public:
    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    std::size_t u32(std::uint32_t v) {
        const auto at = bytes_.size();
        for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
        return at;
    }
    void u16(std::uint16_t v) {
        bytes_.push_back(std::uint8_t(v));
        bytes_.push_back(std::uint8_t(v >> 8));
    }
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void patch(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + i] = std::uint8_t(v >> (8 * i));
    }
    void align4() {
        while (bytes_.size() % 4) bytes_.push_back(0);
    }
    // Writes a zero-terminated string once; later calls with the same text return the first offset.
    std::uint32_t string(const std::string& s) {
        if (auto it = strings_.find(s); it != strings_.end()) return it->second;
        const auto at = std::uint32_t(bytes_.size());
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.push_back(0);
        strings_[s] = at;
        return at;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::map<std::string, std::uint32_t> strings_;
};

}  // namespace velmar::dxbc
