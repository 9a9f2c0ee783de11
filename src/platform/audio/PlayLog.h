// The audio service's record of the sounds started, oldest first, for tests, scripts and tools. A ring
// of a fixed number of records whose strings keep their storage: once every slot has held a record,
// logging a play allocates nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlayRecord {
    std::string clip;    // content path, or the clip's name when made in code
    std::string source;  // name of the source's object
    double time = 0;     // game seconds (Time::time) when it started
    long long frame = 0;
    bool oneShot = false;
};

class PlayLog {
public:
    explicit PlayLog(size_t capacity) : slots_(capacity) {
        // Room for a typical content path and object name in every slot from the start.
        for (PlayRecord& r : slots_) {
            r.clip.reserve(kReservedChars);
            r.source.reserve(kReservedChars);
        }
    }

    // Adds a record, dropping the oldest when full.
    void Add(std::string_view clip, std::string_view source, double time, long long frame, bool oneShot) {
        PlayRecord& r = slots_[(first_ + count_) % slots_.size()];
        if (count_ < slots_.size()) ++count_;
        else first_ = (first_ + 1) % slots_.size();
        r.clip.assign(clip);
        r.source.assign(source);
        r.time = time;
        r.frame = frame;
        r.oneShot = oneShot;
    }
    void clear() { first_ = count_ = 0; }

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t capacity() const { return slots_.size(); }
    const PlayRecord& operator[](size_t i) const { return slots_[(first_ + i) % slots_.size()]; }

    class Iterator {
    public:
        Iterator(const PlayLog& log, size_t i) : log_(&log), i_(i) {}
        const PlayRecord& operator*() const { return (*log_)[i_]; }
        const PlayRecord* operator->() const { return &(*log_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        const PlayLog* log_;
        size_t i_;
    };
    Iterator begin() const { return {*this, 0}; }
    Iterator end() const { return {*this, count_}; }

private:
    static constexpr size_t kReservedChars = 48;
    std::vector<PlayRecord> slots_;
    size_t first_ = 0, count_ = 0;
};

}  // namespace engine
