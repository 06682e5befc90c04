// record.h: what the game leaves in its data directory between launches, read and verified.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

// One row of the collection table as the stored record holds it.
struct Applicant {
  std::string id, imageA, infoA, imageB, infoB;
};

struct Record {
  bool hasPrefs = false;              // prefs.json exists
  nlohmann::json prefs;               // its whole object
  bool hasGameRecord = false;         // "SAVEDATA" exists
  nlohmann::json gameRecord;          // "SAVEDATA" parsed
  std::vector<std::string> hired;     // its "nList"
  std::vector<Applicant> collection;  // its "sList"
  bool hasSaveFile = false;           // xplayerprefs.sav exists
  nlohmann::json saveBody;            // the save file's JSON body
  int appStartTimes = 0;              // "APPSTART_TIMES" of the save file's integers

  bool Hired(const std::string& name) const;
  // Applicants with at least one variant hired, as the title and the list count them.
  int HiredApplicants() const;
};

// Reads the data directory. Throws CheckFailure when a file is there but unreadable: prefs.json
// not a JSON object, "SAVEDATA" not a record, a save file with bad tags, length or checksum, or
// a save file whose backup in prefs.json does not hold exactly its bytes.
Record ReadRecord(const std::filesystem::path& dataDir, bool android);

std::string ReadFile(const std::filesystem::path& p);
nlohmann::json ReadJsonFile(const std::filesystem::path& p);

}  // namespace e2e
