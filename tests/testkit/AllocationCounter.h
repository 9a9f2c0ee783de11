// Counts heap allocations made through operator new while a counter is alive, so a test can prove
// that a steady frame allocates nothing. Linking the test kit replaces every form of operator new
// and delete with a counting one (malloc underneath); counting is off unless a counter is running.
#pragma once

namespace testkit {

class AllocationCounter {
public:
    explicit AllocationCounter(bool start = true);  // from zero; counting at once unless start is false
    ~AllocationCounter();
    long count() const;  // allocations counted since construction or the last Reset
    void Reset();
    void Pause();
    void Resume();

private:
    bool running_ = false;
};

}  // namespace testkit
