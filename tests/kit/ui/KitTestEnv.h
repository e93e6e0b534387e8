#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

namespace kittest {

// A fresh folder under the system temp folder, removed at the end of the test.
class TempDir : public testsupport::TempFolder {
public:
    TempDir() : TempFolder("kit-ui") {}
};

}  // namespace kittest
