#pragma once
// Rules on the text of file and folder names, shared by the dialogs, the back end and the phone
// remote's server.
#include <string>
#include <string_view>

namespace velmar::utils {

// `folder` with one trailing platform separator ("" becomes the separator alone): a file name
// appended to it lands inside the folder.
std::string with_separator(std::string folder);

// The name without its last extension, as std::filesystem::path::stem: "Stage.Left.json" gives
// "Stage.Left", and a leading dot starts a name rather than an extension (".x" stays ".x").
std::string file_stem(std::string_view name);

// One path component naming an entry of its folder: not empty, not "." or "..", and without a
// separator or NUL that would reach outside it.
bool is_plain_file_name(std::string_view name);

}  // namespace velmar::utils
