// A state behaviour for the tests: writes what happens to it into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/StateMachineBehaviour.h"

namespace animtest {

// Collects, in call order, what the Animator tells each Recorder, as text lines that a test can
// compare. The journal is one static list shared by all recorders and outlives a single test, so
// RegisterRecorder, which empties it, belongs at the start of a test, before any controller uses
// the behaviour.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::StateMachineBehaviour {
public:
    std::string tag;  // authored in the controller
    // Set in Awake and compared in Note; an event arriving before Awake would also be marked as
    // not the owner's.
    engine::Animator* owner = nullptr;
    int enters = 0;

    void Awake(engine::Animator& a) override {
        owner = &a;
        Journal().push_back("awake " + tag + " on " + a.gameObject().name);
    }
    void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override {
        ++enters;
        Note("enter", a, s, layer);
    }
    void OnStateExit(engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) override { Note("exit", a, s, layer); }
    FIELDS(Recorder, tag)

private:
    void Note(const char* what, engine::Animator& a, const engine::AnimatorStateInfo& s, int layer) {
        std::string line = std::string(what) + " " + std::string(s.fullPath()) + " layer " + std::to_string(layer) +
                           " tag " + tag;
        // Marks a behaviour instance called for an animator other than the one that woke it.
        if (&a != owner) line += " (not the owner)";
        Journal().push_back(line);
    }
};

inline void RegisterRecorder() {
    engine::RegisterBehaviour<Recorder>();
    Journal().clear();
}

}  // namespace animtest
