/*
 * Cuts one buffer into texts and runs the table loaders in dependency order: the players are read
 * against the sources just loaded, and the streamers against the sinks.
 */
#include "assets_harness.hpp"

#include "media/assets/media_assets_files.hpp"
#include "media/fake_creators.hpp"

#include <array>
#include <string>
#include <string_view>

namespace velmar::test {

namespace {

// Always gives four texts: absent ones stay empty and bytes after a fourth NUL are dropped, so
// "a", NUL, NUL, "b" becomes "a", "", "b", "".
std::array<std::string, 4> documents(std::string_view bytes) {
    std::array<std::string, 4> out;
    for (std::size_t i = 0; i < out.size() && !bytes.empty(); ++i) {
        const auto split = bytes.find('\0');
        out[i] = std::string(bytes.substr(0, split));
        // Without a NUL, npos + 1 would wrap to 0 and hand out the same text again.
        bytes = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
    }
    return out;
}

}  // namespace

void read_media_assets_bytes(const std::uint8_t* data, std::size_t size) {
    const auto texts = documents(std::string_view(reinterpret_cast<const char*>(data), size));
    (void)properties_from_text(texts[0]);
    auto assets = std::make_unique<MediaAssets>();
    assets->source_creators.push_back(std::make_unique<FakeSourceCreator>());
    assets->sink_creators.push_back(std::make_unique<FakeSinkCreator>());
    const auto ignore = [](std::string_view) {};
    try {
        // Parsing without exceptions turns malformed text into a discarded value, so it still
        // reaches its loader.
        const auto json = [&](std::size_t i) { return nlohmann::json::parse(texts[i], nullptr, false); };
        (void)load_sources(assets->sources, assets->source_creators, json(0), ignore);
        (void)load_sinks(assets->sinks, assets->sink_creators, json(1), ignore);
        (void)load_players(assets->players, assets->engine, assets->sources, json(2));
        (void)load_streamers(assets->streamers, assets->engine, assets->sinks, json(3));
    } catch (const std::exception&) {
        // The workspace load reports a damaged table and ends.
    }
}

}  // namespace velmar::test
