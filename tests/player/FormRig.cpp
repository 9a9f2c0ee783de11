/*
 * Builds a complete set of player forms in an empty scene, so tests can drive health and switching
 * without loading a level. The constructor clears the session, creates the objects in dependency
 * order and hands the same objects to the health components and to the switcher. The raw pointers
 * it keeps point at objects created in the scene it was given, so a rig must not be used once that
 * scene is gone.
 */
#include "FormRig.h"


using namespace engine;

namespace formkit {

GameObject* FormRig::Make(const char* name, bool active) {
    GameObject* g = scene.CreateObject(name);
    g->SetActive(active);
    return g;
}

FormRig::FormRig(Scene& s) : scene(s) {
    GameManager::ResetForTests();
    GameObject* controller = Make("GameController");
    controller->SetTag("GameController");
    level = controller->AddComponent<LossCounter>();

    bar = Make("HealthBar");
    auto* fill = bar->AddComponent<Image>();
    fill->imageType = ImageType::Filled;
    flash = Make("DamageFlash", false);

    // The sprites hold no picture; being three separate objects, they let a test tell by pointer
    // which one a button shows.
    toCar = std::make_shared<Sprite>();
    toRobot = std::make_shared<Sprite>();
    toDino = std::make_shared<Sprite>();

    // All three forms get the same bar and flash, so damage to whichever form is in play shows in
    // one place. The three flags decide how a form dies.
    auto makeForm = [&](const char* name, bool active, bool robot, bool isCar, bool zebra) {
        GameObject* g = Make(name, active);
        auto* h = g->AddComponent<HealthManager>();
        h->robot = robot;
        h->Car = isCar;
        h->Zebra = zebra;
        h->playerHealthSlider = fill;
        h->DamagImg = flash;
        return g;
    };
    player = makeForm("Player", true, true, false, false);
    car = makeForm("Car", false, false, true, false);
    dino = makeForm("Dino", false, false, false, true);
    player->SetTag("Player");
    car->SetTag("PlayerCar");
    dino->SetTag("Player");
    car->transform().SetPosition(Vector3(50, 0, 50));
    dino->transform().SetPosition(Vector3(-50, 0, -50));

    playerCamera = Make("PlayerCamera");
    carCamera = Make("CarCamera", false);
    dinoCamera = Make("DinoCamera", false);
    playerControl = Make("PlayerControls");
    carControl = Make("CarControls", false);
    dinoControl = Make("DinoControls", false);
    joystick = Make("Joystick");
    joystick->AddComponent<CanvasGroup>();
    button1 = Make("TransformCar");
    button1->AddComponent<Image>()->sprite = toCar;
    button2 = Make("TransformDino");
    button2->AddComponent<Image>()->sprite = toDino;
    robotToCar = Make("RobotToCar", false);
    robotToDino = Make("RobotToDino", false);
    mapObject = Make("Minimap");
    map = mapObject->AddComponent<Minimap>();

    // The holder stays inactive until every reference is assigned; activating it earlier would
    // bring the switcher to life with unset pointers.
    GameObject* holder = Make("Transformation", false);
    switcher = holder->AddComponent<Transformation>();
    switcher->Player = player;
    switcher->Car = car;
    switcher->Dino = dino;
    switcher->PlayerCamera = playerCamera;
    switcher->CarCamera = carCamera;
    switcher->DinoCamera = dinoCamera;
    switcher->PlayerControl = playerControl;
    switcher->CarControl = carControl;
    switcher->DinoControl = dinoControl;
    switcher->Joystick = joystick;
    switcher->TransformBtn1 = button1;
    switcher->TransformBtn2 = button2;
    switcher->CarTrnsfrm = toCar;
    switcher->RobotTrnsfrm = toRobot;
    switcher->DinoTrnsfrm = toDino;
    switcher->RobotToCar = robotToCar;
    switcher->RobotToDino = robotToDino;
    switcher->map = mapObject;
    holder->SetActive(true);
}

}  // namespace formkit
