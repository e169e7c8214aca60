/*
 * Folds a frame's draw data into one 64-bit value by running a single state through the display
 * geometry, then each list's vertices, indices and commands. Because the state carries over, the
 * order of the data matters as well as its content. Counts go in ahead of the arrays they
 * describe, so that data moving from one array to the next changes the input.
 */
#include "ui/layer/draw_data_hash.hpp"

#include <imgui.h>

#include <cstring>

namespace velmar::imgui {

namespace {

// Eight bytes at a time through a multiply-and-fold mix: fast enough to run on every tick's
// vertices, with collisions as unlikely as a 64-bit hash makes them.
class Hasher {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            mix(word);
            p += 8;
            size -= 8;
        }
        // The last 0 to 7 bytes are padded with zeros and tagged with their count in the top byte.
        // Twelve bytes make one full word, then a tail of four tagged 4; an empty array still
        // mixes once.
        std::uint64_t tail = 0;
        std::memcpy(&tail, p, size);
        mix(tail ^ (static_cast<std::uint64_t>(size) << 56));
    }
    // Hashes the raw bytes of the object, so T must have no padding, whose content could differ
    // between equal values.
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
    std::uint64_t result() const { return state_ ^ (state_ >> 29); }

private:
    void mix(std::uint64_t word) {
        // Folding the upper half of the 128-bit product onto the lower lets high input bits reach
        // the low bits of the state.
        const unsigned __int128 product =
            static_cast<unsigned __int128>(state_ ^ word) * 0x9E3779B97F4A7C15ull;
        state_ = static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    std::uint64_t state_ = 0x243F6A8885A308D3ull;
};

}  // namespace

std::uint64_t draw_data_hash(const ImDrawData& data) {
    Hasher h;
    h.value(data.DisplayPos);
    h.value(data.DisplaySize);
    h.value(data.FramebufferScale);
    h.value(data.CmdListsCount);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        h.value(list.VtxBuffer.Size);
        h.bytes(list.VtxBuffer.Data, static_cast<std::size_t>(list.VtxBuffer.Size) * sizeof(ImDrawVert));
        h.value(list.IdxBuffer.Size);
        h.bytes(list.IdxBuffer.Data, static_cast<std::size_t>(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
        h.value(list.CmdBuffer.Size);
        // Fields are hashed one by one, which keeps struct padding and the callback's own data
        // pointer out of the result.
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            h.value(cmd.ClipRect);
            h.value(cmd.TextureId);
            h.value(cmd.VtxOffset);
            h.value(cmd.IdxOffset);
            h.value(cmd.ElemCount);
            // A user callback draws what the data cannot tell.
            h.value(cmd.UserCallback != nullptr);
        }
    }
    return h.result();
}

}  // namespace velmar::imgui
