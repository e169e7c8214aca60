#include "utils/process/uuid.hpp"

#include <boost/uuid/entropy_error.hpp>

#include <pthread.h>
#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace velmar::utils {

namespace {

// Bytes drawn from the kernel's generator a batch at a time: a load that makes ten thousand
// objects would otherwise make ten thousand system calls. Each byte is handed out once, and each
// thread draws its own.
struct EntropyPool {
    std::array<std::uint8_t, 256> bytes;
    std::size_t used = bytes.size();
};

thread_local EntropyPool pool;

// A forked child starts with a copy of the forking thread's pool: it must not hand out the
// bytes its parent hands out too.
void forget_pool_in_child() { pool.used = pool.bytes.size(); }

void fill(EntropyPool& target) {
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, forget_pool_in_child); });
    std::size_t done = 0;
    while (done < target.bytes.size()) {
        const auto n = ::getrandom(target.bytes.data() + done, target.bytes.size() - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw boost::uuids::entropy_error(errno, "getrandom");
        }
        done += static_cast<std::size_t>(n);
    }
    target.used = 0;
}

}  // namespace

std::string generate_uuid() {
    if (pool.used + 16 > pool.bytes.size()) fill(pool);
    std::uint8_t id[16];
    for (auto& byte : id) byte = pool.bytes[pool.used++];
    id[6] = static_cast<std::uint8_t>((id[6] & 0x0f) | 0x40);
    id[8] = static_cast<std::uint8_t>((id[8] & 0x3f) | 0x80);
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(36, '-');
    std::size_t at = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        if (at == 8 || at == 13 || at == 18 || at == 23) ++at;
        text[at++] = digits[id[i] >> 4];
        text[at++] = digits[id[i] & 0x0f];
    }
    return text;
}

}  // namespace velmar::utils
