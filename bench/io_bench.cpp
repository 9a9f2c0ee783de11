// Cost of the io layer's operations on save-sized data: hashing, JSON layout and parsing,
// settings look-ups (read every frame by some components) and atomic writes (on each save).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/io/File.h"
#include "platform/io/Json.h"
#include "platform/io/Sha256.h"
#include "platform/io/SettingsStore.h"

namespace {

// ordered_json keeps keys in the order they are added, so the text has the same layout each time.
// LevelReward holds 25 flags, of which the first six (i from 0 to 5) are true.
nlohmann::ordered_json SaveLikeRecord() {
    nlohmann::ordered_json r;
    r["Level"] = 7;
    r["Coins"] = 12850;
    r["Gems"] = 0;
    r["Robots"] = {true, true, false, false};
    r["LevelReward"] = nlohmann::ordered_json::array();
    for (int i = 0; i < 25; ++i) r["LevelReward"].push_back(i < 6);
    r["LinkTrue"] = false;
    r["hashOfSaveData"] = "";
    return r;
}

std::string BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "ironhorn-io-bench";
    std::filesystem::create_directories(dir);
    return dir.string();
}

// The text is laid out once before the loop, so only hashing is timed; bytes processed, iterations
// times text length, gives the throughput.
void BM_Sha256OfSaveText(benchmark::State& state) {
    const std::string text = engine::Json::Pretty(SaveLikeRecord());
    for (auto _ : state) benchmark::DoNotOptimize(engine::Sha256Hex(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Sha256OfSaveText);

void BM_JsonPrettyOfSaveRecord(benchmark::State& state) {
    const auto record = SaveLikeRecord();
    for (auto _ : state) benchmark::DoNotOptimize(engine::Json::Pretty(record));
}
BENCHMARK(BM_JsonPrettyOfSaveRecord);

void BM_JsonParseOfSaveText(benchmark::State& state) {
    const std::string text = engine::Json::Pretty(SaveLikeRecord());
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(engine::Json::Parse(text, error));
}
BENCHMARK(BM_JsonParseOfSaveText);

void BM_SettingsLookup(benchmark::State& state) {
    const std::string dir = BenchFolder();
    engine::SettingsStore store(dir);
    // The folder stays on disk between runs, so keys left by an earlier one are cleared before the
    // 21 known keys are set.
    store.DeleteAll();
    for (int i = 0; i < 20; ++i) store.SetInt("key" + std::to_string(i), i);
    store.SetInt("bazokaActivated", 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt("bazokaActivated"));
        // LinkTrue is not among the keys set above, so this is the miss after the hit; the
        // reported time covers both look-ups.
        benchmark::DoNotOptimize(store.HasKey("LinkTrue"));
    }
}
BENCHMARK(BM_SettingsLookup);

void BM_WriteAtomicSaveFile(benchmark::State& state) {
    const std::string path = BenchFolder() + "/SavedGame.json";
    const std::string text = engine::Json::Pretty(SaveLikeRecord());
    // The path is the same in every iteration, so after the first write each one replaces an
    // existing file.
    for (auto _ : state) benchmark::DoNotOptimize(engine::File::WriteAtomic(path, text));
}
BENCHMARK(BM_WriteAtomicSaveFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
