// The authored records of the robot-selection screen: one robot on offer, and the screen's UI
// references grouped together. Plain data read by Velk_PlayerSelection; no behaviour.
#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

// One robot; its position in Velk_PlayerSelection::Players is its robot number.
class PlayerAttributes {
public:
    std::string Name;                              // the robot's name
    std::string Info;                              // its description
    engine::Ref<engine::GameObject> PlayerObject;  // its display model in the selection scene
    int Strength = 0;                              // stats shown as bars, 0..100
    int Speed = 0;
    int Combo = 0;
    int Stamina = 0;
    bool Locked = false;                           // written when shown: true while not owned
    int LevelRequired = 0;                         // carried along; ownership alone decides play
    int Price = 0;                                 // coins, >= 0

    FIELDS(PlayerAttributes, Name, Info, PlayerObject, Strength, Speed, Combo, Stamina, Locked, LevelRequired, Price)
};

class Selection_Elements {
public:
    engine::Ref<engine::GameObject> LoadingScreen;  // shown while the next scene loads
    engine::Ref<engine::Slider> FillBar;            // loading progress, 0..1
    engine::Ref<engine::Image> Strength_Bar;        // stat bars, fill amount 0..1
    engine::Ref<engine::Image> Speed_Bar;
    engine::Ref<engine::Image> Combo_Bar;
    engine::Ref<engine::Image> Stamina_Bar;
    engine::Ref<engine::Text> InfoText;             // the robot's description
    engine::Ref<engine::Button> PlayBtn;
    engine::Ref<engine::GameObject> NextBtn;        // browsing arrows, shown or hidden
    engine::Ref<engine::GameObject> PrevBtn;

    FIELDS(Selection_Elements, LoadingScreen, FillBar, Strength_Bar, Speed_Bar, Combo_Bar, Stamina_Bar, InfoText,
           PlayBtn, NextBtn, PrevBtn)
};
