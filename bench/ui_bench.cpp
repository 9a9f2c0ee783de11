// UI and input costs per frame: the layout pass, building the frame's triangles (with text), a tap
// routed through the event system, and the input phase with bindings. Each reports heap
// allocations per iteration, which should be 0 once warm.
#include <benchmark/benchmark.h>

#include "kit/HeapCount.h"

#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/DeviceInput.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiMesh.h"

using namespace engine;

namespace {

// A HUD of `buttons` buttons, each with a label and a filled bar, in rows over a 1920 x 1080 canvas.
struct Hud {
    // The lambda builds the config inside the initialiser list, since the engine needs it at
    // construction. Each button's listener captures this, so a Hud must stay at the address where
    // it was built.
    explicit Hud(int buttons) : engine([] {
        EngineConfig c;
        c.headless = true;
        return c;
    }()) {
        Scene& s = engine.scenes().CreateScene("Bench");
        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        for (int i = 0; i < buttons; ++i) {
            GameObject* b = s.CreateObject("Button", &canvas->transform());
            auto* r = b->AddComponent<RectTransform>();
            // Twenty buttons to a row, 90 apart across and 50 between rows. Button 45, in column 5
            // and row 2, gets (-450, -400).
            r->anchoredPosition = {float(i % 20) * 90 - 900, float(i / 20) * 50 - 500};
            r->sizeDelta = {80, 40};
            b->AddComponent<Image>();
            b->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
            GameObject* label = s.CreateObject("Label", &b->transform());
            auto* lr = label->AddComponent<RectTransform>();
            // Anchors at opposite corners with a zero sizeDelta stretch the label over its whole
            // button, so its rectangle depends on the parent's.
            lr->anchorMin = {0, 0};
            lr->anchorMax = {1, 1};
            lr->sizeDelta = {0, 0};
            auto* t = label->AddComponent<Text>();
            // The colour tag makes the text path handle markup as well as plain letters. The
            // string is built once here, so it adds nothing to the measured allocations.
            t->text = "Hit <color=#e80101>" + std::to_string(i) + "</color>";
            t->fontSize = 20;
            t->alignment = TextAnchor::MiddleCenter;
            GameObject* bar = s.CreateObject("Bar", &b->transform());
            bar->AddComponent<RectTransform>()->sizeDelta = {70, 6};
            auto* im = bar->AddComponent<Image>();
            im->imageType = ImageType::Filled;
            // Fill runs from 0 to 0.9 in steps of a tenth, so the bars include empty ones: buttons
            // 0, 10, 20 and so on.
            im->fillAmount = float(i % 10) / 10.f;
        }
        GameObject* stick = s.CreateObject("Joystick", &canvas->transform());
        stick->AddComponent<RectTransform>()->sizeDelta = {300, 300};
        stick->AddComponent<Joystick>();
        layout = &engine.GetService<UiLayout>();
        events = &engine.GetService<EventSystem>();
        devices = &engine.GetService<DeviceInput>();
    }
    Engine engine;
    UiLayout* layout;
    EventSystem* events;
    DeviceInput* devices;
    int clicks = 0;
};

// The first Layout runs before the heap count is read, so buffers that grow once are not charged
// to the loop.
void BM_UiLayout(benchmark::State& state) {
    Hud hud(int(state.range(0)));
    hud.layout->Layout();
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) hud.layout->Layout();
    state.counters["elements"] = double(hud.layout->elements().size());
    state.counters["allocs/iter"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_UiLayout)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// Build reads the result of Layout, which must therefore run first. Once is enough, because
// nothing in the HUD changes during the loop. The untimed first Build takes the one-time costs.
void BM_UiMeshWithText(benchmark::State& state) {
    Hud hud(int(state.range(0)));
    auto font = Font::Load(Font::DefaultPath());
    UiMesh mesh;
    hud.layout->Layout();
    mesh.Build(*hud.layout, font.get());
    long long before = benchkit::HeapAllocations();
    for (auto _ : state) {
        mesh.Build(*hud.layout, font.get());
        benchmark::DoNotOptimize(mesh.vertices().data());
    }
    state.counters["vertices"] = double(mesh.vertices().size());
    state.counters["batches"] = double(mesh.batches().size());
    state.counters["allocs/iter"] = double(benchkit::HeapAllocations() - before) / double(state.iterations());
}
BENCHMARK(BM_UiMeshWithText)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// One input phase with a tap on a button and a joystick drag, all services of the phase included.
void BM_InputPhaseWithTap(benchmark::State& state) {
    Hud hud(int(state.range(0)));
    // A whole frame runs first so that elements() is filled before the next line indexes it.
    hud.engine.Frame(1.f / 60.f);
    Vector2 button = hud.layout->elements()[1].screen.center();
    Vector2 stick{960, 540};
    // Pointer 7 is pressed once and never released, so the moves in the loop, which use the same
    // id, continue one long drag.
    hud.events->InjectPress(7, stick);
    long long before = 0;
    int i = 0;
    for (auto _ : state) {
        hud.events->InjectTap(button);
        hud.events->InjectMove(7, stick + Vector2(float(i++ % 100), 0));
        // The line above has already advanced i, so the flag is true on the first pass, false on
        // the second, and so on. The key changes state on every pass.
        hud.devices->QueueKey(KeyCode::W, (i & 1) != 0);
        // Polls the four services directly instead of calling Engine::Frame, which keeps the rest
        // of the frame out of the measurement.
        for (Service* s : {static_cast<Service*>(hud.devices), static_cast<Service*>(hud.layout),
                           static_cast<Service*>(hud.events),
                           static_cast<Service*>(&hud.engine.GetService<VirtualInput>())})
            s->PollInput();
        // i has been advanced already, so this reads the count at the end of the tenth pass.
        if (i == 10) before = benchkit::HeapAllocations();  // warm-up done
    }
    state.counters["clicks"] = double(hud.clicks);
    // Only the passes after the tenth are averaged: 1,000 iterations divide by 990. With ten or
    // fewer, the divisor would be zero or negative and the counter is left out.
    if (state.iterations() > 10)
        state.counters["allocs/iter"] = double(benchkit::HeapAllocations() - before) / double(state.iterations() - 10);
}
BENCHMARK(BM_InputPhaseWithTap)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
