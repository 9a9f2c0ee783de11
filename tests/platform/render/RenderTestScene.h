// A headless engine with the render module registered, for the render tests.
#pragma once

#include <gtest/gtest.h>

#include "platform/app/Screen.h"
#include "platform/core/Assets.h"
#include "platform/core/ContentLoader.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderTypes.h"
#include "testkit/TestKit.h"

namespace render_test {

// The engine exists from SetUp to TearDown, so scene(), Make, Step and RunFor must not be used in
// a constructor. A derived fixture that overrides SetUp has to call this one first.
class RenderTest : public ::testing::Test {
protected:
    explicit RenderTest(std::string content = testkit::FixturePath("render")) : content_(std::move(content)) {}
    void SetUp() override {
        // The asset cache outlives a single test engine, so it is emptied on both sides of a test
        // to keep assets from leaking between tests.
        engine::Assets::ClearCache();
        engine::Time::Reset();
        te_ = std::make_unique<testkit::TestEngine>(content_);
        engine::RegisterRenderTypes();
        engine::Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        // The engine and its scene go before the cache is emptied.
        te_.reset();
        engine::Assets::ClearCache();
    }
    engine::Scene& scene() { return te_->scene(); }
    engine::GameObject* Make(const std::string& name, engine::Vector3 at = {0, 0, 0}) {
        engine::GameObject* g = scene().CreateObject(name);
        g->transform().SetPosition(at);
        return g;
    }
    void Step(int frames = 1, float dt = 1.f / 60.f) { te_->Step(frames, dt); }
    void RunFor(float seconds, float dt = 1.f / 60.f) { te_->RunFor(seconds, dt); }

    std::string content_;
    std::unique_ptr<testkit::TestEngine> te_;
};

}  // namespace render_test
