/*
 * Disables only the renderer, so the object and its position stay available.
 */
#include "diagnostics/Waypoint.h"

#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

void Waypoint::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) r->SetEnabled(false);
}
