/*
 * Passes its own object to the engine's delayed removal, so it needs no Update.
 */
#include "diagnostics/Destroy.h"

#include "platform/core/SceneManager.h"

void Destroy::Awake() { engine::Destroy(&gameObject(), lifetime); }
