#pragma once
// The start workspace from the command line: the whole text is one path, kept only when it names
// a ".wbkt" folder.
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

// Removes one pair of enclosing double or single quotes, then blanks (spaces only) at both ends.
std::string strip_quotes_and_spaces(std::string_view text);

// Zero or one entries: the stripped text when its extension is exactly ".wbkt".
std::vector<std::string> parse_command_line(std::string_view text);

// The extension of the last path component ('/' or '\' separate): from its last '.', except a
// leading dot; none for "." and "..", a name ending in a separator, or no dot.
std::string path_extension(std::string_view path);

// argv[1..] joined with blanks, as the program's own command-line text.
std::string join_arguments(int argc, const char* const* argv);

}  // namespace velmar::vosk
