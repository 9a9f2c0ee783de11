#include "enemies/TimedRelease.h"

#include "enemies/WeaponPool.h"

void TimedRelease::OnEnable() { WeaponPool::ReleaseAfter(&gameObject(), LifeTime); }
