// Progress of an asynchronous scene load: progress goes 0..1 over frames, isDone once the scene is in.
#pragma once

namespace engine {

class AsyncOperation {
public:
    float progress = 0.f;  // 0..1
    bool isDone = false;
    // While false, a load stops at progress 0.9 and waits before replacing the current scene.
    bool allowSceneActivation = true;
};

}  // namespace engine
