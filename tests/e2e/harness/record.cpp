// record.cpp: prefs.json, the game record in it, and the framework save file with its backup.
#include "tests/e2e/harness/record.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "tests/e2e/harness/check.h"

namespace e2e {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  // Binary mode keeps the bytes exact, which the save file's length, checksum and backup
  // comparison depend on.
  std::ifstream in(p, std::ios::binary);
  Expect(bool(in), "cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

nlohmann::json ReadJsonFile(const fs::path& p) {
  try {
    return nlohmann::json::parse(ReadFile(p));
  } catch (const nlohmann::json::exception& e) {
    throw CheckFailure(p.string() + " is not JSON: " + e.what());
  }
}

namespace {

// Shifts six bits per letter into acc and takes a byte out whenever eight are there. "TQ==": T is
// 19 and Q is 16, so acc is 19 * 64 + 16 = 1232 with 12 bits; 1232 >> 4 = 77 gives "M", and the
// four bits left over are dropped. On bad input *ok is false and the text returned is only the
// part decoded so far.
std::string Base64Decode(const std::string& text, bool* ok) {
  static const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  size_t pad = 0;
  *ok = text.size() % 4 == 0;
  for (char c : text) {
    if (c == '=') {
      ++pad;
      continue;
    }
    const size_t v = abc.find(c);
    // Padding may only end the text: a letter after '=' is refused like a character outside the
    // alphabet.
    if (v == std::string::npos || pad > 0) {
      *ok = false;
      return out;
    }
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(char((acc >> bits) & 0xFF));
    }
  }
  *ok = *ok && pad <= 2;
  return out;
}

// The caller makes sure that four bytes exist from `at`. The uint8_t casts stop a negative char
// from spreading its sign into the higher bytes; bytes 10 01 00 00 (hex) give 0x110, or 272.
uint32_t LittleEndian32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// Tags, length and CRC-32 of a save file image; returns its JSON body.
nlohmann::json VerifySaveImage(const std::string& bytes, const std::string& what) {
  // The header is 16 bytes: tags at 0, checksum at 8, body length at 12. This size check comes
  // first because the reads below use those fixed offsets. A 20-byte file must therefore state a
  // length of 4.
  Expect(bytes.size() >= 16, what + ": " + std::to_string(bytes.size()) + " bytes, no header");
  ExpectEq(bytes.substr(0, 8), std::string("SAVEDATA"), what + ": tags");
  const uint32_t length = LittleEndian32(bytes, 12);
  ExpectEq(bytes.size() - 16, size_t(length), what + ": body length");
  const std::string body = bytes.substr(16);
  // The checksum covers the body alone, not the header.
  const uint32_t crc = uint32_t(
      crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  ExpectEq(LittleEndian32(bytes, 8), crc, what + ": checksum");
  try {
    return nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw CheckFailure(what + ": body is not JSON: " + e.what());
  }
}

// The sizes are compared first because std::equal with one end iterator would read past a shorter
// `b`. The unsigned char casts are needed since tolower is undefined for negative values.
bool SameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool Record::Hired(const std::string& name) const {
  return std::find(hired.begin(), hired.end(), name) != hired.end();
}

// Counts rows, not names: with both images of one row and one image of another in `hired`, this
// returns 2 while hired.size() is 3.
int Record::HiredApplicants() const {
  return int(std::count_if(collection.begin(), collection.end(),
                           [&](const Applicant& a) { return Hired(a.imageA) || Hired(a.imageB); }));
}

// A file that does not exist is no failure: its flag stays false and its fields keep their
// defaults, which is how an empty data directory reads before the first launch.
Record ReadRecord(const fs::path& dataDir, bool android) {
  Record r;
  const fs::path prefsPath = dataDir / "prefs.json";
  if (fs::exists(prefsPath)) {
    r.hasPrefs = true;
    r.prefs = ReadJsonFile(prefsPath);
    Expect(r.prefs.is_object(), "prefs.json is not one JSON object");
  }
  if (r.hasPrefs && r.prefs.contains("SAVEDATA")) {
    r.hasGameRecord = true;
    Expect(r.prefs["SAVEDATA"].is_string(), "\"SAVEDATA\" is not a text");
    try {
      // The value is a string that itself holds JSON, hence this second parse. The enclosing try
      // also covers the typed reads below, so a row lacking a field or holding a non-text value
      // fails as a bad record.
      r.gameRecord = nlohmann::json::parse(r.prefs["SAVEDATA"].get<std::string>());
      for (const char* list : {"qList", "currentQList", "sList", "nList"})
        Expect(r.gameRecord.contains(list) && r.gameRecord[list].is_array(),
               std::string("\"SAVEDATA\" without its list ") + list);
      r.hired = r.gameRecord["nList"].get<std::vector<std::string>>();
      for (const auto& row : r.gameRecord["sList"])
        r.collection.push_back(
            {row.at("id").get<std::string>(), row.at("image_a").get<std::string>(),
             row.at("info_a").get<std::string>(), row.at("image_b").get<std::string>(),
             row.at("info_b").get<std::string>()});
    } catch (const nlohmann::json::exception& e) {
      throw CheckFailure(std::string("\"SAVEDATA\" is not a game record: ") + e.what());
    }
  }

  const fs::path save =
      android ? dataDir / "android" / "files" / "xplayerprefs.sav" : dataDir / "xplayerprefs.sav";
  if (fs::exists(save)) {
    r.hasSaveFile = true;
    const std::string bytes = ReadFile(save);
    r.saveBody = VerifySaveImage(bytes, save.string());
    const char* backupKey = "xplayerprefs.sav_bkdata";
    // Without prefs.json, r.prefs is null and contains() returns false, so a save file on its own
    // fails here too.
    Expect(r.prefs.contains(backupKey), "save file without its backup in prefs.json");
    bool ok = false;
    const std::string backup = Base64Decode(r.prefs[backupKey].get<std::string>(), &ok);
    Expect(ok, "the save file's backup is not Base64");
    // The backup is compared with the whole file, header included, not just with the JSON body.
    Expect(backup == bytes, "the save file's backup does not hold the file's bytes");
    const auto& ints = r.saveBody.at("intPool");
    // The key is matched without regard to case; if none matches, appStartTimes stays 0.
    for (auto it = ints.begin(); it != ints.end(); ++it)
      if (SameKey(it.key(), "APPSTART_TIMES")) r.appStartTimes = it.value().at("Value").get<int>();
  }
  return r;
}

}  // namespace e2e
