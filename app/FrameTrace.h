// `--trace FILE`: after every frame, one line that sums up the state of the game —
// "FRAME TIME SCENE OBJECTS HASH", HASH a 64-bit FNV-1a over every loaded object's creation serial,
// active flag, world position and rotation (their bits) and the random generator's next draw. Two
// runs that play the same game write the same file; the first line where two files differ is the
// frame where the runs parted. Recording allocates nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace app {

class FrameTrace {
public:
    FrameTrace() = default;
    ~FrameTrace();
    FrameTrace(const FrameTrace&) = delete;
    FrameTrace& operator=(const FrameTrace&) = delete;

    // False with `error` set when the file cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool open() const { return file_ != nullptr; }
    // After a frame: writes its line.
    void Record();

    // The state's hash as Record writes it.
    static uint64_t StateHash(size_t* objects = nullptr);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace app
