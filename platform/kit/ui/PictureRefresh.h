#pragma once

// Showing a downloaded picture on a head sprite or an image view, with the result code of the
// download: 1 the picture is there (a head picture in the texture cache under its name, a named
// picture as writable folder + name + ".png"), 2 the download failed, 3 a download has started.
//
// Code 1 shows the picture, keeping the node's displayed size (a 132-pixel profile picture fills
// the 90-pixel frame it replaces). Any other code shows the node's default picture: its user info
// "DefaultPic", else the picture it showed before its first refresh. Names come from web services,
// so a name that could leave the writable folder is refused with a log line.

#include <string_view>

#include "engine/core/Node.h"

namespace utility {

// True when the node now shows the picture asked for (or its default).
bool refreshPic(engine::Node* node, int code, std::string_view name);

}  // namespace utility
