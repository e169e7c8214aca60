#pragma once
// The fuzz corpora replayed in the normal build: every file of a folder fed to a reader's harness.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace velmar::test {

using FuzzHarness = std::function<void(const std::uint8_t* data, std::size_t size)>;

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& file);

// Feeds each file of `folder` to `harness` under a trace naming it; returns how many it fed.
std::size_t replay_corpus(const std::filesystem::path& folder, const FuzzHarness& harness);

}  // namespace velmar::test
