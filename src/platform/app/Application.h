// Application-wide facts and switches: time scale, frame pacing, screen sleep, platform kind,
// application id, quit, opening an address. A static front over the current engine's state;
// read at any point of the frame. The windowed loop reads the frame-pacing values each frame.
#pragma once

#include <string>

#include "platform/core/Service.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, Android, IPhonePlayer };

// Values of Application::sleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;  // the screen stays on while the game runs
    static constexpr int SystemSetting = -2;  // the device's own screen time-out
};

class Application : public Service {
public:
    static constexpr const char* kDefaultIdentifier = "com.velk.ironhorn";

    // Game time runs this many times as fast as real time; 0 freezes it. >= 0.
    static float timeScale();
    static void SetTimeScale(float scale);

    // Frames per second the windowed loop aims for; -1 = the platform's default pace.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // 0: frames are not tied to the display's refresh; 1: one frame per refresh.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    // Seconds without input before the screen may dim, or a SleepTimeout value.
    static int sleepTimeout();
    static void SetSleepTimeout(int timeout);

    // The platform the game believes it runs on: LinuxPlayer in this build unless set otherwise
    // (tests of the Android-only paths set Android).
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    // The application's package identifier (the store listing's id).
    static const std::string& identifier();
    static void SetIdentifier(std::string id);

    // Ends the run after the current frame.
    static void Quit();
    // Hands `url` to the UrlOpener service (the system browser or store app in a windowed run).
    static void OpenURL(const std::string& url);
    // The folder for files that outlive the run (the data directory).
    static const std::string& persistentDataPath();

private:
    static Application& state();

    int targetFrameRate_ = -1;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    std::string identifier_ = kDefaultIdentifier;
};

}  // namespace engine
