/*
 * Moves the object under a named bone once at start; if the search fails, it warns and the object
 * keeps its parent.
 */
#include "player/BoneAttachment.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using namespace engine;

void BoneAttachment::Start() {
    Transform* root = searchRoot.get() ? searchRoot.get() : transform().parent();
    Transform* target = root ? root->Find(bone) : nullptr;
    if (!target) {
        Log::Warning("BoneAttachment: \"" + gameObject().name + "\" found no bone \"" + bone + "\"");
        return;
    }
    // Passing false keeps the local pose, which now counts from the bone.
    transform().SetParent(target, false);
    attached_ = true;
}
