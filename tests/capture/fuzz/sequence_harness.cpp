#include "sequence_harness.hpp"

#include "capture/img_seq/sequence_file.hpp"

#include <stdexcept>
#include <string>

namespace velmar::test {

void read_sequence_bytes(const std::uint8_t* data, std::size_t size) {
    try {
        img_seq::SequenceSource source(img_seq::memory_input_stream(std::string(reinterpret_cast<const char*>(data), size)));
        // Each group takes at least one record from the bytes, so this ends.
        while (auto group = source.next()) {
            while (!group->empty()) (void)group->pop();
        }
    } catch (const std::exception&) {
        // The source reports a damaged file when play starts or steps.
    }
}

}  // namespace velmar::test
