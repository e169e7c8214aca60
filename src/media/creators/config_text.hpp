#pragma once
// Configuration texts: a header line naming the creator's form, then a payload.
#include <string>
#include <string_view>

namespace velmar::vosk {

// The text after the first `header_length` characters; std::out_of_range when shorter.
inline std::string config_payload(std::string_view config, std::size_t header_length) {
    return std::string(config.substr(header_length));
}

inline bool config_starts_with(std::string_view config, std::string_view header) {
    return config.size() >= header.size() && config.substr(0, header.size()) == header;
}

inline std::string make_config(std::string_view header, std::string_view payload) {
    std::string text(header);
    text += '\n';
    text += payload;
    return text;
}

}  // namespace velmar::vosk
