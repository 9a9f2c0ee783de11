/*
 * Each enabling schedules its own removal, so reused copies expire too.
 */
#include "enemies/TimedRelease.h"

#include "platform/core/ObjectPool.h"
#include "platform/core/TemplatePools.h"

void TimedRelease::OnEnable() { engine::DespawnAfter(&gameObject(), LifeTime); }
