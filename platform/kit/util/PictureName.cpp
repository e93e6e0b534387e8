/*
 * Builds a picture's file name from a user id and URL, and turns a name into a path only after
 * checking name and extension.
 */
#include "kit/util/PictureName.h"

#include <algorithm>

#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"

namespace utility {

std::string getPicNameById(std::string_view url, int64_t userId)
{
    uint64_t sum = 0;
    // For user 7 and the text "ab" the sum is 97 + 98 = 195, giving "7UserIdex195".
    for (char c : url) sum += static_cast<unsigned char>(c);
    return std::to_string(userId) + "UserIdex" + std::to_string(sum);
}

bool isSafePictureName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") return false;
    // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string getPicPathByName(std::string_view name, std::string_view ext)
{
    // The "x" lets an empty extension pass while "/a" is still refused.
    if (!isSafePictureName(name) || !isSafePictureName(std::string("x").append(ext))) {
        engine::log("picture: refused name \"%.*s%.*s\": it could leave the picture folder",
                    static_cast<int>(std::min<size_t>(name.size(), 200)), name.data(),
                    static_cast<int>(std::min<size_t>(ext.size(), 20)), ext.data());
        return "";
    }
    return engine::FileUtils::instance().getWritablePath() + std::string(name) + std::string(ext);
}

}  // namespace utility
