/*
 * Draws ids on one thread, on eight threads at once and on both sides of a fork, and checks that
 * they are well formed and do not repeat. The fork test passes the child's ids back through a pipe
 * as 36-character records without separators.
 */
#include "utils/process/uuid.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <unordered_set>
#include <vector>

using velmar::utils::generate_uuid;

namespace {

// Empty when `id` is a lowercase version-4 UUID in 8-4-4-4-12 form, else why not.
std::string malformed(const std::string& id) {
    if (id.size() != 36u) return "length";
    for (std::size_t p = 0; p < id.size(); ++p) {
        if (p == 8 || p == 13 || p == 18 || p == 23) {
            if (id[p] != '-') return "dash";
        } else if (!((id[p] >= '0' && id[p] <= '9') || (id[p] >= 'a' && id[p] <= 'f'))) {
            return "digit";
        }
    }
    // Index 14 starts the third group (8 + 1 + 4 + 1), whose first digit is the version. Index 19
    // starts the fourth, whose top two bits are 10 in binary, which leaves 8, 9, a or b.
    if (id[14] != '4') return "version";
    if (std::string_view("89ab").find(id[19]) == std::string_view::npos) return "variant";
    return {};
}

}  // namespace

TEST(Uuid, ThousandAreWellFormedVersion4AndDistinct) {
    std::unordered_set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string id = generate_uuid();
        ASSERT_EQ(malformed(id), "") << id;
        seen.insert(id);
    }
    // The set swallows duplicates, so a single repeat would leave 999.
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(Uuid, ThreadsDrawDistinctWellFormedIds) {
    constexpr int threads = 8, each = 2000;
    // Sized before the threads start and not resized after; each thread appends only to its own
    // inner vector, so no lock is needed.
    std::vector<std::vector<std::string>> made(threads);
    {
        // The jthreads join when this vector leaves its scope, so the ids are complete before they
        // are read below.
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&made, t] {
                for (int i = 0; i < each; ++i) made[static_cast<std::size_t>(t)].push_back(generate_uuid());
            });
        }
    }
    std::unordered_set<std::string> seen;
    for (const auto& ids : made) {
        for (const auto& id : ids) {
            ASSERT_EQ(malformed(id), "") << id;
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * each));
}

// A child process must not repeat the ids its parent goes on to make.
TEST(Uuid, ForkedChildDoesNotRepeatTheParentsIds) {
    generate_uuid();  // the parent has drawn random bytes before it forks
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, so it neither runs on into the remaining tests nor flushes
    // output buffers copied from the parent.
    if (child == 0) {
        std::string ids;
        for (int i = 0; i < 8; ++i) ids += generate_uuid();
        const bool written = ::write(fds[1], ids.data(), ids.size()) == static_cast<ssize_t>(ids.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    std::string from_child(8 * 36, '\0');
    std::size_t got = 0;
    // A pipe may deliver fewer bytes than asked for, so reads add up to 288 (8 * 36). With the
    // parent's write end closed, a child that dies early gives a read of 0 and a failed assertion,
    // not a hang.
    while (got < from_child.size()) {
        const auto n = ::read(fds[0], from_child.data() + got, from_child.size() - got);
        ASSERT_GT(n, 0);
        got += static_cast<std::size_t>(n);
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::unordered_set<std::string> parent;
    // Drawn after the fork: random state copied into the child would make both sides produce the
    // same next ids.
    for (int i = 0; i < 8; ++i) parent.insert(generate_uuid());
    for (int i = 0; i < 8; ++i) {
        const auto id = from_child.substr(static_cast<std::size_t>(i) * 36, 36);
        EXPECT_EQ(malformed(id), "") << id;
        EXPECT_EQ(parent.count(id), 0u) << id;
    }
}
