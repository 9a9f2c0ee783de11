// Writing, reading and verifying the save file SavedGame.json in the data directory. The file
// carries the SHA-256 of the record's own pretty-printed JSON with an empty hash member, so a file
// edited outside the game is detected and replaced by the default progress. Runs on discrete
// events (level end, purchases, load), never per frame.
#pragma once

#include <string>

#include "session/SaveData.h"

class Velk_SaveLoad {
public:
    static std::string GetSavePath();
    // A copy of the live record's stored values with an empty hash.
    static SaveData SaveObjectCreator();
    // The hash text: the pretty JSON of SaveObjectCreator(), laid out exactly as the file.
    static std::string SaveObjectJSON();
    static std::string HashGenerator(const std::string& saveContent);
    // Stamps the live record with a fresh hash and writes the file atomically; false (logged) when
    // it could not be written — the previous file then stays as it was.
    static bool SaveProgress();
    // Reads and verifies the file into SaveData::Instance, creating or resetting it as needed.
    static void LoadProgress();
    static void DeleteProgress();

    // The record as the file's JSON text (pretty, fixed layout).
    static std::string Serialise(const SaveData& record);
};
