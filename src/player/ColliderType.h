// The body part a robot hit box sits on.
#pragma once

#include "platform/core/Reflection.h"

enum class ColliderType { RightHand, LeftHand, RightKick, LeftKick, Sword, Base };

ENUM_NAMES(ColliderType, RightHand, LeftHand, RightKick, LeftKick, Sword, Base)
