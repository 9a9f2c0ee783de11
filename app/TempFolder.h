// A fresh folder under the system's temporary folder, removed with everything in it when the object
// goes: the data folder of a run that must leave the player's own files alone (a benchmark, the
// attract demo).
#pragma once

#include <string>

namespace app {

class TempFolder {
public:
    // `prefix` starts the folder's name ("ironhorn-bench" gives /tmp/ironhorn-bench-XXXXXX).
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace app
