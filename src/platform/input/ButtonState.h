// One held-or-not control (a virtual button, a key) with its "went down / went up this frame" edges.
// Changes are queued as they arrive and applied at the input point of the frame, so an edge is
// visible for exactly one frame, from the input phase to the next frame's input phase.
#pragma once

namespace engine {

struct ButtonState {
    bool held = false;
    bool down = false;  // pressed in this frame
    bool up = false;    // released in this frame
    // Several sources may hold the same button (the J key and the on-screen fire button); it is
    // released when the last of them lets go.
    int holders = 0;
    // A press and a release in the same frame: the press is shown this frame (held and down), the
    // release next frame, so no reader misses a quick tap.
    bool releaseDeferred = false;

    // Start of the input phase: last frame's edges end, a deferred release happens now.
    void BeginFrame() {
        down = up = false;
        if (releaseDeferred) {
            releaseDeferred = false;
            if (holders == 0) {
                held = false;
                up = true;
            }
        }
    }
    void ApplyPress() {
        if (holders++ == 0 && !held) {
            held = true;
            down = true;
        }
    }
    void ApplyRelease() {
        if (holders == 0) return;  // a release nobody pressed
        if (--holders > 0) return;
        if (down) {
            releaseDeferred = true;
        } else {
            held = false;
            up = true;
        }
    }
    // Drops every holder at once (focus loss, a control switched off mid-press).
    void ApplyReleaseAll() {
        if (holders == 0) return;
        holders = 1;
        ApplyRelease();
    }
};

}  // namespace engine
