#pragma once
// Rules on the text of file and folder names, shared by the dialogs, the back end and the phone
// remote's server.
#include <string>
#include <string_view>

namespace velmar::utils {

// `folder` with one trailing platform separator ("" becomes the separator alone): a file name
// appended to it lands inside the folder.
std::string with_separator(std::string folder);

}  // namespace velmar::utils
