#pragma once
// What the windows of one session hand each other around the character without being part of
// it: the file last chosen in the file chooser. The application keeps one HandOver beside the
// character; two characters are compared without it.

#include <string>

namespace corsavia {

struct HandOver {
    // Full path picked in the file chooser; empty when it was cancelled.
    std::string CurrentFile;

    bool operator==(const HandOver&) const = default;
};

}  // namespace corsavia
