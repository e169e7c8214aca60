#pragma once
// A file of a workspace that cannot be read, told to the user in one short sentence that names the
// file; the library's own text (a JSON parser's, a stream's) goes to the log only.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace velmar::utils {

class FileReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Call only inside a catch block: logs the exception being handled and throws a FileReadError
// naming `file` (an exception that already is one passes unchanged).
[[noreturn]] void throw_read_failure(std::string_view file);

// Runs `read`; a failure comes out as a FileReadError naming `file`.
template <class Read>
decltype(auto) reading_file(std::string_view file, Read&& read) {
    try {
        return std::forward<Read>(read)();
    } catch (...) {
        throw_read_failure(file);
    }
}

}  // namespace velmar::utils
