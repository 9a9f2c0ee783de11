// The record of started sounds: oldest first, the oldest dropped when full, and no allocation once
// the ring has gone round (it is written on every sound the game plays).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "AllocationCounter.h"
#include "platform/audio/PlayLog.h"

namespace {

using engine::PlayLog;

TEST(PlayLog, KeepsTheNewestRecordsOldestFirst) {
    PlayLog log(3);
    EXPECT_TRUE(log.empty());
    for (int i = 0; i < 5; ++i) log.Add("clip" + std::to_string(i), "Source", i * 0.5, i, i % 2 == 1);
    ASSERT_EQ(log.size(), 3u);
    const char* kept[] = {"clip2", "clip3", "clip4"};
    size_t n = 0;
    for (const auto& r : log) {
        EXPECT_EQ(r.clip, kept[n]);
        EXPECT_EQ(r.frame, long(n + 2));
        EXPECT_EQ(r.oneShot, (n + 2) % 2 == 1);
        ++n;
    }
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(log[0].time, 1.0);
    log.clear();
    EXPECT_TRUE(log.empty());
    log.Add("again", "Source", 0, 9, false);
    EXPECT_EQ(log[0].clip, "again");
}

TEST(PlayLog, LoggingAfterTheFirstRoundAllocatesNothing) {
    PlayLog log(4);
    const std::string_view longPath = "sounds/enemies/a_rather_long_name_for_a_rocket_launch.wav";  // > 48 chars
    const std::string_view shortPath = "sounds/click.wav";
    for (int i = 0; i < 4; ++i) log.Add(longPath, "Wave Enemy 12", 0, i, true);
    testkit::AllocationCounter counter;
    for (int i = 0; i < 100; ++i) log.Add(i % 2 ? longPath : shortPath, "Wave Enemy 12", 0, i, true);
    counter.Pause();
    EXPECT_EQ(counter.count(), 0);
    EXPECT_EQ(log[2].clip, shortPath);
    EXPECT_EQ(log[3].clip, longPath);
}

}  // namespace
