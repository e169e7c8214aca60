#pragma once
// A recorded command stream: commands and their data in chunks that never move, plus the
// references that keep every object a command names alive until the stream is cleared.
#include "platform/gpu/com.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace velmar::gpu {

struct CmdHeader {
    std::uint32_t op;
    std::uint32_t size;  // bytes of header and payload, a multiple of 16
};

class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    Stream(Stream&& o) noexcept;
    Stream& operator=(Stream&& o) noexcept;
    ~Stream();

    // A zeroed payload of T plus `extra` bytes after it, under a header carrying `op`.
    template <class T>
    T* emit(std::uint32_t op, std::size_t extra = 0) {
        void* p = emit_raw(op, sizeof(T) + extra);
        return new (p) T{};
    }
    // Bytes that stay where they are until the stream is cleared.
    void* data(std::size_t bytes);
    void* copy(const void* src, std::size_t bytes) {
        void* p = data(bytes);
        if (bytes) std::memcpy(p, src, bytes);
        return p;
    }

    // Adds a reference to `object` for the life of the recording.
    void keep(IUnknown* object) {
        if (!object || (!refs_.empty() && refs_.back() == object)) return;
        object->AddRef();
        refs_.push_back(object);
    }

    // Keeps bytes a command points at, which the recorder handed over instead of copying, until
    // the stream is cleared.
    void hold(std::shared_ptr<const void> owner) { held_.push_back(std::move(owner)); }

    bool empty() const { return chunks_.empty(); }
    // Releases the references and returns the chunks to the pool.
    void clear();
    void swap(Stream& o) noexcept;

    template <class F>
    void for_each(F&& f) const {
        for (const Chunk& c : chunks_) {
            std::size_t at = 0;
            while (at < c.used) {
                auto* h = reinterpret_cast<const CmdHeader*>(c.mem + at);
                f(h->op, static_cast<const void*>(h + 1));
                at += h->size;
            }
        }
    }

    static constexpr std::uint32_t op_data = 0;

private:
    struct Chunk {
        std::uint8_t* mem;
        std::size_t capacity;
        std::size_t used;
    };
    void* emit_raw(std::uint32_t op, std::size_t payload);

    std::vector<Chunk> chunks_;
    std::vector<IUnknown*> refs_;
    std::vector<std::shared_ptr<const void>> held_;
};

}  // namespace velmar::gpu
