// A tutorial of messages shown one at a time. Start shows the first; the scene confirms each
// message by number (ShowInstruction, bound to a button, trigger or animation event), and 3 seconds
// of game time later the next one shows, or, after the last, one objective is reported done.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class GameTutorial : public engine::Component {
public:
    static constexpr float kPause = 3.f;  // seconds of game time between a confirmation and what follows

    std::vector<engine::Ref<engine::GameObject>> Instruction;  // the messages in showing order, at least one
    engine::Ref<engine::GameObject> MsgPanel;                  // shown behind a message while it is up

    void Start() override;
    // Confirms message number `count` (from 1); ignored unless that message is up and waiting.
    void ShowInstruction(int count);
    engine::Sequence ShowNextMsg(int confirmed);

    bool waiting() const { return nextMsg; }
    int expected() const { return x; }

    FIELDS(GameTutorial, Instruction, MsgPanel)
    METHODS(GameTutorial, ShowInstruction)

private:
    bool nextMsg = false;  // a message is up and waits for its confirmation
    int x = 0;             // number (from 1) of the message up or next; the only one accepted
};
