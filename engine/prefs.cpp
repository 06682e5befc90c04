// prefs.cpp: the preference store, written atomically (temp file, fsync, rename, dir fsync).
#include "engine/prefs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/context.h"
#include "engine/json.h"
#include "engine/log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Store {
  std::string dir;
  std::map<std::string, std::string> values;
  bool dirty = false;
  bool open = false;
  int retryIn = 0;  // end-of-frame saves to skip after a failed write
};
Store& store() {
  return PerRun<Store>();
}

bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  return true;
}

void MoveAside(const fs::path& file, const std::string& why) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    fs::path aside = file.string() + ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec)) {
      fs::rename(file, aside, ec);
      Debug::LogError("prefs: " + file.string() + " is damaged (" + why + "); kept as " +
                      aside.string() + ", starting with an empty store");
      return;
    }
  }
}

// Values are written directly: the store can hold large texts (the save file's backup) and
// a document tree would copy each of them once more.
void AppendJsonString(std::string& out, const std::string& v) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  std::size_t i = 0, n = v.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n) {
      unsigned char c = static_cast<unsigned char>(v[run]);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++run;
    }
    out.append(v, i, run - i);
    i = run;
    if (i >= n) break;
    unsigned char c = static_cast<unsigned char>(v[i]);
    if (c >= 0x80) {
      // Pass valid UTF-8 through; replace invalid bytes as the reader would reject them.
      int len = c >= 0xF5 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
      bool ok = len > 0 && i + len <= n;
      for (int k = 1; ok && k < len; ++k)
        ok = (static_cast<unsigned char>(v[i + k]) & 0xC0) == 0x80;
      if (ok && len >= 3) {  // no overlong forms, surrogates or code points past U+10FFFF
        unsigned char d = static_cast<unsigned char>(v[i + 1]);
        ok = !(c == 0xE0 && d < 0xA0) && !(c == 0xED && d > 0x9F) && !(c == 0xF0 && d < 0x90) &&
             !(c == 0xF4 && d > 0x8F);
      }
      if (ok) {
        out.append(v, i, len);
        i += len;
      } else {
        out += "\\ufffd";
        ++i;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    ++i;
  }
  out += '"';
}

}  // namespace

// Writes `data` to `path` so that a crash leaves either the old or the new file.
bool AtomicWriteFile(const std::string& path, const std::string& data) {
  fs::path target(path);
  fs::path dir = target.parent_path();
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    Debug::LogError("write " + tmp + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void PlayerPrefs::Open(const std::string& dir) {
  Store& s = store();
  s = Store{};
  s.dir = dir;
  s.open = true;
  fs::path file = fs::path(dir) / "prefs.json";
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    Json j = ParseJson(ss.str());
    if (!j.is_object()) throw std::runtime_error("not a JSON object");
    for (auto& [k, v] : j.items()) {
      if (!v.is_string()) throw std::runtime_error("value of '" + k + "' is not a string");
      s.values[k] = v.get<std::string>();
    }
  } catch (const std::exception& e) {
    s.values.clear();
    MoveAside(file, e.what());
  }
}

void PlayerPrefs::Close() {
  SaveIfDirty();
  store().open = false;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto& v = store().values;
  auto it = v.find(key);
  return it == v.end() ? def : it->second;
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  auto& v = store().values;
  auto it = v.find(key);
  if (it != v.end() && it->second == value) return;
  v[key] = value;
  store().dirty = true;
}
int PlayerPrefs::GetInt(const std::string& key, int def) {
  auto it = store().values.find(key);
  if (it == store().values.end()) return def;
  try {
    return std::stoi(it->second);
  } catch (...) {
    return def;
  }
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
  SetString(key, std::to_string(value));
}
bool PlayerPrefs::HasKey(const std::string& key) {
  return store().values.count(key) > 0;
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  if (store().values.erase(key)) store().dirty = true;
}
void PlayerPrefs::DeleteAll() {
  if (!store().values.empty()) store().dirty = true;
  store().values.clear();
}
const std::map<std::string, std::string>& PlayerPrefs::All() {
  return store().values;
}

bool PlayerPrefs::Save() {
  Store& s = store();
  if (!s.open || s.dir.empty()) {
    s.dirty = false;
    return true;  // no data directory (some unit tests): memory only
  }
  std::string text;
  std::size_t size = 2;
  for (auto& [k, v] : s.values) size += k.size() + v.size() + 6;
  text.reserve(size + size / 8);
  text += '{';
  bool first = true;
  for (auto& [k, v] : s.values) {
    if (!first) text += ',';
    first = false;
    AppendJsonString(text, k);
    text += ':';
    AppendJsonString(text, v);
  }
  text += '}';
  std::error_code ec;
  fs::create_directories(s.dir, ec);
  bool ok = AtomicWriteFile((fs::path(s.dir) / "prefs.json").string(), text);
  if (ok) {
    s.dirty = false;
    s.retryIn = 0;
  }
  return ok;
}

void PlayerPrefs::SaveIfDirty() {
  Store& s = store();
  if (!s.dirty) return;
  // A failing disk (full, read-only) is retried now and then, not logged every frame.
  if (s.retryIn > 0) {
    --s.retryIn;
    return;
  }
  if (!Save()) s.retryIn = 120;
}

namespace detail {
void MakePrefsStore() {
  store();
}
}  // namespace detail

}  // namespace engine
