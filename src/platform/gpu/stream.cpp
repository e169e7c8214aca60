#include "platform/gpu/stream.hpp"

#include <mutex>

namespace velmar::gpu {
namespace {

constexpr std::size_t chunk_bytes = 256 * 1024;

// Chunks of the standard size are reused across streams, so steady recording allocates nothing.
struct ChunkPool {
    std::mutex mutex;
    std::vector<std::uint8_t*> free;
};

// Never destroyed: GL threads may still give chunks back while the process exits.
ChunkPool& pool() {
    static ChunkPool* p = new ChunkPool;
    return *p;
}

std::uint8_t* take_chunk(std::size_t bytes) {
    if (bytes == chunk_bytes) {
        ChunkPool& p = pool();
        std::lock_guard lock(p.mutex);
        if (!p.free.empty()) {
            auto* m = p.free.back();
            p.free.pop_back();
            return m;
        }
    }
    return static_cast<std::uint8_t*>(::operator new(bytes, std::align_val_t{16}));
}

void give_chunk(std::uint8_t* mem, std::size_t bytes) {
    if (bytes == chunk_bytes) {
        ChunkPool& p = pool();
        std::lock_guard lock(p.mutex);
        if (p.free.size() < 64) {
            p.free.push_back(mem);
            return;
        }
    }
    ::operator delete(mem, std::align_val_t{16});
}

constexpr std::size_t round16(std::size_t n) { return (n + 15) & ~std::size_t{15}; }

}  // namespace

Stream::Stream(Stream&& o) noexcept { swap(o); }
Stream& Stream::operator=(Stream&& o) noexcept {
    if (this != &o) {
        clear();
        swap(o);
    }
    return *this;
}
Stream::~Stream() { clear(); }

void Stream::swap(Stream& o) noexcept {
    chunks_.swap(o.chunks_);
    refs_.swap(o.refs_);
    held_.swap(o.held_);
}

void* Stream::emit_raw(std::uint32_t op, std::size_t payload) {
    const std::size_t size = round16(sizeof(CmdHeader) + payload);
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        const std::size_t cap = size > chunk_bytes ? size : chunk_bytes;
        chunks_.push_back({take_chunk(cap), cap, 0});
    }
    Chunk& c = chunks_.back();
    auto* h = reinterpret_cast<CmdHeader*>(c.mem + c.used);
    h->op = op;
    h->size = static_cast<std::uint32_t>(size);
    c.used += size;
    void* p = h + 1;
    std::memset(p, 0, size - sizeof(CmdHeader));
    return p;
}

void* Stream::data(std::size_t bytes) {
    // Data sits in the command sequence as a command the executor skips.
    const std::size_t size = round16(sizeof(CmdHeader) + bytes);
    if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < size) {
        const std::size_t cap = size > chunk_bytes ? size : chunk_bytes;
        chunks_.push_back({take_chunk(cap), cap, 0});
    }
    Chunk& c = chunks_.back();
    auto* h = reinterpret_cast<CmdHeader*>(c.mem + c.used);
    h->op = op_data;
    h->size = static_cast<std::uint32_t>(size);
    c.used += size;
    return h + 1;
}

void Stream::clear() {
    for (const Chunk& c : chunks_) give_chunk(c.mem, c.capacity);
    chunks_.clear();
    held_.clear();
    // Releasing may destroy objects, which may record into other streams: work on a local list.
    std::vector<IUnknown*> refs;
    refs.swap(refs_);
    for (IUnknown* r : refs) r->Release();
    refs.clear();
    if (refs_.empty()) refs_.swap(refs);  // keep the capacity
}

}  // namespace velmar::gpu
