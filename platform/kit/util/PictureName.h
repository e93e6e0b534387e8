#pragma once

// Names and paths of downloaded pictures. A head picture is named by its user and URL, so a changed
// profile picture gets a new name and never shows a stale cached file.

#include <cstdint>
#include <string>
#include <string_view>

namespace utility {

// The user id in decimal, "UserIdex", then the decimal sum of the URL's bytes taken as unsigned.
std::string getPicNameById(std::string_view url, int64_t userId);

// The writable folder + name + ext. Picture names come from web services, so a name that could leave
// the folder (a path separator, "..", a NUL, or empty) gives "" and one log line instead of a path.
std::string getPicPathByName(std::string_view name, std::string_view ext);

bool isSafePictureName(std::string_view name);

}  // namespace utility
