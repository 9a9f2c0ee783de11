/*
 * Walks through the messages by matching each confirmation against x, the one number accepted.
 * ShowInstruction closes the confirmed message and starts ShowNextMsg, which waits and then opens
 * the next one or reports the objective.
 */
#include "level/GameTutorial.h"

#include "platform/app/Application.h"
#include "session/GameManager.h"

namespace {
void Show(const engine::Ref<engine::GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

void GameTutorial::Start() {
    Show(MsgPanel, true);
    if (!Instruction.empty()) Show(Instruction[0], true);
    nextMsg = true;
    x = x + 1;
}

void GameTutorial::ShowInstruction(int count) {
    if (!nextMsg || count != x) return;
    x = count + 1;
    // The wait in ShowNextMsg counts game time, so it would not end while the time scale is 0.
    engine::Application::SetTimeScale(1.f);
    Show(MsgPanel, false);
    if (count >= 1 && count <= int(Instruction.size())) Show(Instruction[size_t(count - 1)], false);
    nextMsg = false;
    StartSequence(ShowNextMsg(count));
}

engine::Sequence GameTutorial::ShowNextMsg(int shown) {
    co_await engine::WaitForSeconds(kPause);
    if (shown != int(Instruction.size())) {
        Show(MsgPanel, true);
        if (shown >= 0 && shown < int(Instruction.size())) Show(Instruction[size_t(shown)], true);
        nextMsg = true;
    } else {
        GameManager::Instance().TaskComplete();
    }
}
