// prefs.cpp: the preference store: one process per data directory, atomic writes that keep the
// last good generation, entry-by-entry salvage of a damaged file, and retried failing saves.
#include "engine/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/context.h"
#include "engine/log.h"
#include "engine/utf8.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kPrevSuffix = ".prev";
constexpr const char* kTempInfix = ".tmp-";

struct Store {
  std::string dir;
  std::map<std::string, std::string> values;
  bool dirty = false;
  bool open = false;
  bool lockedOut = false;    // another process holds the directory: read, never write
  bool mainDamaged = false;  // prefs.json lost entries at load: not a generation to keep
  bool failing = false;      // the last write of prefs.json failed
  int retryIn = 0;           // end-of-frame calls to skip before the next attempt
  std::vector<std::pair<std::string, std::function<bool()>>> others;  // other failing saves
  // The directory's lock outlives Open's reset of the rest; a reopen of the same directory keeps
  // it, and it goes with the run.
  struct Lock {
    int fd = -1;
    std::string dir;
    Lock() = default;
    Lock(Lock&& o) noexcept : fd(std::exchange(o.fd, -1)), dir(std::move(o.dir)) {}
    Lock& operator=(Lock&& o) noexcept {
      if (this != &o) {
        Release();
        fd = std::exchange(o.fd, -1);
        dir = std::move(o.dir);
      }
      return *this;
    }
    ~Lock() { Release(); }
    void Release() {
      if (fd >= 0) ::close(fd);
      fd = -1;
      dir.clear();
    }
  } lock;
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
    if (n == 0) {
      errno = EIO;
      return false;
    }
    p += n;
    left -= std::size_t(n);
  }
  return true;
}

std::string UniqueTemp(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

void SyncDir(const fs::path& dir) {
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

// Writes a new temporary file; its name on success, empty (logged, removed) on failure, with
// the failure's errno in *err. `quiet` leaves a failure for the caller to report.
std::string WriteTemp(const std::string& path, const std::string& data, int* err = nullptr,
                      bool quiet = false) {
  std::string tmp = UniqueTemp(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (err) *err = errno;
    if (!quiet) Debug::LogError("write " + tmp + ": " + std::strerror(errno));
    return {};
  }
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  int e = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    if (err) *err = e;
    if (!quiet) Debug::LogError("write " + path + ": " + std::strerror(e));
    ::unlink(tmp.c_str());
    return {};
  }
  return tmp;
}

bool NoRoom(int err) {
  return err == ENOSPC || err == EDQUOT;
}

// Whether removing `prev` is what a write of `bytes` beside it needs: the disk lacks the room
// now and would have it without the copy. A refusal for another cause (a quota, a fault) keeps
// the copy, since removing it would lose a generation and gain nothing.
bool CopyMakesTheRoom(const std::string& dir, const std::string& prev, std::size_t bytes) {
  struct statvfs vfs {};
  struct stat st {};
  if (::statvfs(dir.empty() ? "." : dir.c_str(), &vfs) != 0 || ::stat(prev.c_str(), &st) != 0)
    return false;
  if (st.st_nlink > 1) return false;  // another name holds its blocks
  const std::uint64_t block = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
  const std::uint64_t need = (std::uint64_t(bytes) + block - 1) / block * block;
  const std::uint64_t have = std::uint64_t(vfs.f_bavail) * block;
  const std::uint64_t freed = std::uint64_t(st.st_blocks) * 512;
  return have < need && have + freed >= need;
}

// Replaces prefs.json; with `keep`, the file it replaces becomes the .prev generation. The kept
// copy stays until the new file is written: only when the disk has no room for both is it given
// up (and the log says so). prefs.json itself stays good throughout, and so does the copy.
bool WriteGeneration(const std::string& path, const std::string& data, bool keep) {
  const std::string prev = path + kPrevSuffix;
  std::error_code ec;
  keep = keep && fs::exists(path, ec);
  int err = 0;
  std::string tmp = WriteTemp(path, data, &err, /*quiet=*/true);
  if (tmp.empty() && NoRoom(err) &&
      CopyMakesTheRoom(fs::path(path).parent_path().string(), prev, data.size())) {
    Debug::LogWarning("prefs: no room for a new " + path + " beside the kept copy " + prev +
                      "; the kept copy is given up" +
                      (keep ? " (the file being replaced becomes the new one)" : ""));
    ::unlink(prev.c_str());
    tmp = WriteTemp(path, data, &err, /*quiet=*/true);
  }
  if (tmp.empty()) {
    Debug::LogError("write " + path + ": " + std::strerror(err));
    return false;
  }
  if (keep) {
    // The generation being replaced takes the copy's place in one step (a second name of it,
    // renamed over the copy), so there is always a copy; without hard links it moves there.
    const std::string link = UniqueTemp(prev);
    if (::link(path.c_str(), link.c_str()) == 0) {
      if (::rename(link.c_str(), prev.c_str()) != 0) ::unlink(link.c_str());
    } else {
      ::rename(path.c_str(), prev.c_str());
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    Debug::LogError("write " + path + ": " + std::strerror(errno));
    ::unlink(tmp.c_str());
    return false;
  }
  SyncDir(fs::path(path).parent_path());
  return true;
}

std::string FreeAside(const std::string& file) {
  std::error_code ec;
  for (int n = 1; n < 1000; ++n) {
    std::string aside = file + ".corrupt-" + std::to_string(n);
    if (!fs::exists(aside, ec)) return aside;
  }
  return file + ".corrupt-1000";
}

// Moves an unreadable file aside; the name it got, or empty when it could not be moved.
std::string MoveAside(const std::string& file) {
  std::string aside = FreeAside(file);
  return ::rename(file.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

// Keeps the raw text of dropped entries, as one object, next to the file they came from.
std::string KeepEntriesAside(const std::string& file, const std::vector<std::string>& dropped) {
  std::string text = "{";
  for (std::size_t k = 0; k < dropped.size(); ++k) text += (k ? "," : "") + dropped[k];
  text += "}";
  std::string aside = FreeAside(file);
  return AtomicWriteFile(aside, text) ? aside : std::string("nowhere (it could not be written)");
}

enum class FileState { Missing, Unreadable, Read };
FileState ReadFile(const std::string& path, std::string& out) {
  std::error_code ec;
  auto st = fs::status(path, ec);
  if (st.type() == fs::file_type::not_found) return FileState::Missing;
  if (ec || st.type() != fs::file_type::regular) return FileState::Unreadable;
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  if (!in && !in.eof()) return FileState::Unreadable;
  out = std::move(ss).str();
  return FileState::Read;
}

// Takes a parsed file's values; damaged entries are kept aside with one log line.
void Take(Store& s, const std::string& file, prefs_text::Read& r) {
  s.values = std::move(r.values);
  if (r.dropped.empty() && r.repeated.empty()) return;
  std::vector<std::string> aside = r.dropped;
  aside.insert(aside.end(), r.repeated.begin(), r.repeated.end());
  const std::string where = KeepEntriesAside(file, aside);
  if (!r.dropped.empty())
    Debug::LogError("prefs: " + file + " had " + std::to_string(r.dropped.size()) +
                    " damaged entr" + (r.dropped.size() == 1 ? "y" : "ies") + "; kept as " + where +
                    ", the other entries are loaded");
  for (const std::string& key : r.repeatedKeys)
    Debug::LogWarning("prefs: " + file + " holds \"" + key +
                      "\" more than once; the first value is kept, the later one as " + where);
  s.dirty = true;  // the next save writes the store without them
}

void Load(Store& s) {
  const std::string file = (fs::path(s.dir) / kFileName).string();
  const std::string prev = file + kPrevSuffix;
  std::string text;
  FileState main = ReadFile(file, text);
  std::string why;
  prefs_text::Read r;
  if (main == FileState::Read) {
    r = prefs_text::Parse(text);
    if (r.parsed) {
      s.mainDamaged = !r.dropped.empty() || !r.repeated.empty();
      Take(s, file, r);
      return;
    }
    why = r.error;
  } else if (main == FileState::Unreadable) {
    why = "cannot be read";
  }

  // prefs.json is missing or unusable: what it holds whole before the damage is kept, and the
  // last good generation stands in for the rest.
  std::string prevText;
  prefs_text::Read pr;
  bool prevOk =
      ReadFile(prev, prevText) == FileState::Read && (pr = prefs_text::Parse(prevText)).parsed;
  const std::size_t kept = r.salvaged.size();
  std::string from;
  if (kept > 0) {
    from = std::to_string(kept) + " entr" + (kept == 1 ? "y" : "ies") +
           " read before the damage kept" +
           (prevOk ? ", the rest from the last good copy " + prev : std::string());
  } else {
    from = prevOk ? "loading the last good copy " + prev : "starting with an empty store";
  }
  if (main == FileState::Read) {
    std::string aside = MoveAside(file);
    Debug::LogError("prefs: " + file + " is damaged (" + why + "); kept as " +
                    (aside.empty() ? std::string("it is") : aside) + ", " + from);
  } else if (main == FileState::Unreadable) {
    Debug::LogError("prefs: " + file + " " + why + "; " + from);
  } else if (prevOk) {
    Debug::LogWarning("prefs: " + file + " is missing; " + from);
  }
  s.mainDamaged = true;  // whatever is at prefs.json never replaces the good generation
  if (prevOk) Take(s, prev, pr);
  if (kept > 0) {
    // The file is written in key order: up to its last whole entry it is the newer word (a key
    // it lacks there was deleted); beyond that the older generation is all there is.
    const std::string& last = r.lastKey;
    std::erase_if(s.values, [&](const auto& kv) { return kv.first <= last; });
    for (auto& [k, v] : r.salvaged) s.values[k] = std::move(v);
  }
  if (prevOk || kept > 0) s.dirty = true;  // put prefs.json back
}

void ReleaseLock(Store& s) {
  s.lock.Release();
}

// Holds `dir` for this process; false when another one holds it.
bool TakeLock(Store& s, const std::string& dir, std::string* error) {
  if (s.lock.fd >= 0 && s.lock.dir == dir) return true;
  ReleaseLock(s);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // Nothing to lock on means nothing can be written there either; saves will report it.
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
      if (error) *error = "the data directory " + dir + " is in use by another copy of the game";
      return false;
    }
    return true;  // no locking on this file system
  }
  s.lock.fd = fd;
  s.lock.dir = dir;
  return true;
}

// "<file>.tmp-<pid>-<n>": a temporary of AtomicWriteFile.
bool IsTempName(const std::string& name) {
  const auto at = name.rfind(kTempInfix);
  if (at == std::string::npos || at == 0) return false;
  const std::string tail = name.substr(at + std::string_view(kTempInfix).size());
  const auto dash = tail.find('-');
  auto digits = [](std::string_view v) {
    return !v.empty() &&
           std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return dash != std::string::npos && digits(std::string_view(tail).substr(0, dash)) &&
         digits(std::string_view(tail).substr(dash + 1));
}

// Temporary files of every kind left by a copy that was killed mid-write (the preferences, the
// framework's save file, a shared screenshot), anywhere under the data directory; only the
// lock holder removes them.
void RemoveStaleTemps(const std::string& dir) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::none, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it.depth() >= 4) it.disable_recursion_pending();
    if (it->is_regular_file(ec) && IsTempName(it->path().filename().string()))
      stale.push_back(it->path());
  }
  for (const auto& p : stale) fs::remove(p, ec);
}

bool RunOtherRetries(Store& s) {
  // A retry may register or clear entries itself: work on a copy.
  auto pending = s.others;
  for (auto& [what, retry] : pending) {
    if (retry && retry()) SaveHealth::Recovered(what);
  }
  return s.others.empty();
}

}  // namespace

bool AtomicWriteFile(const std::string& path, const std::string& data) {
  return WriteGeneration(path, data, /*keep=*/false);
}

bool PlayerPrefs::Open(const std::string& dir, std::string* error) {
  Store& s = store();
  Store::Lock keep = std::move(s.lock);
  s = Store{};
  s.lock = std::move(keep);
  s.dir = dir;
  s.open = true;
  if (dir.empty()) {
    ReleaseLock(s);
    return true;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!TakeLock(s, dir, error)) {
    s.lockedOut = true;
    Load(s);
    s.dirty = false;
    return false;
  }
  RemoveStaleTemps(dir);
  Load(s);
  return true;
}

void PlayerPrefs::Close() {
  Store& s = store();
  if (s.open) {
    RunOtherRetries(s);
    if (s.dirty || s.failing) Save();
  }
  s.open = false;
  s.others.clear();
  ReleaseLock(s);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  auto& v = store().values;
  auto it = v.find(key);
  return it == v.end() ? def : it->second;
}
bool PlayerPrefs::TrySetString(const std::string& key, const std::string& value) {
  if (!utf8::IsValid(key) || !utf8::IsValid(value)) {
    Debug::LogError(utf8::IsValid(key)
                        ? "prefs: the value for \"" + key + "\" is not valid UTF-8; not stored"
                        : std::string("prefs: a key that is not valid UTF-8 was not stored"));
    return false;
  }
  auto& v = store().values;
  auto it = v.find(key);
  if (it != v.end() && it->second == value) return true;
  v[key] = value;
  store().dirty = true;
  return true;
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
  if (!s.open || s.dir.empty() || s.lockedOut) {
    s.dirty = false;
    return true;  // no data directory of our own (some unit tests, a second copy): memory only
  }
  std::string text = prefs_text::Write(s.values);
  std::error_code ec;
  fs::create_directories(s.dir, ec);
  bool ok = WriteGeneration((fs::path(s.dir) / kFileName).string(), text, !s.mainDamaged);
  s.failing = !ok;
  if (ok) {
    s.dirty = false;
    s.mainDamaged = false;
  }
  return ok;
}

void PlayerPrefs::SaveIfDirty() {
  Store& s = store();
  if (!s.dirty && !s.failing && s.others.empty()) return;
  // A failing disk (full, read-only) is retried now and then, not logged every frame.
  if (s.retryIn > 0) {
    --s.retryIn;
    return;
  }
  bool othersOk = RunOtherRetries(s);
  bool ok = (!s.dirty && !s.failing) || Save();
  if (!ok || !othersOk) s.retryIn = kRetryFrames;
}

// --- failing saves

void SaveHealth::Failed(const std::string& what, std::function<bool()> retry) {
  auto& others = store().others;
  for (auto& [w, r] : others)
    if (w == what) {
      r = std::move(retry);
      return;
    }
  others.emplace_back(what, std::move(retry));
  if (store().retryIn == 0) store().retryIn = PlayerPrefs::kRetryFrames;
}
void SaveHealth::Recovered(const std::string& what) {
  auto& others = store().others;
  std::erase_if(others, [&](const auto& e) { return e.first == what; });
}
bool SaveHealth::Failing() {
  return store().failing || !store().others.empty();
}

// --- the file's text

namespace prefs_text {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  Read Run() {
    Read r;
    auto fail = [&](const char* what) {
      r.parsed = false;
      r.error = std::string(what) + " at byte " + std::to_string(i_);
      // What was read whole before the damage is still the player's.
      r.salvaged = std::move(r.values);
      r.values.clear();
      r.dropped.clear();
      r.repeated.clear();
      return r;
    };
    Ws();
    if (!Is('{')) return fail("not a JSON object");
    ++i_;
    Ws();
    if (Is('}')) {
      ++i_;
    } else {
      for (;;) {
        Ws();
        std::size_t start = i_;
        if (!Is('"')) return fail("expected a key");
        std::string key, value;
        bool keyGood = true, valueGood = true;
        if (!String(key, keyGood)) return fail("unterminated text");
        Ws();
        if (!Is(':')) return fail("expected ':'");
        ++i_;
        Ws();
        if (Is('"')) {
          if (!String(value, valueGood)) return fail("unterminated text");
        } else {
          valueGood = false;
          if (!SkipValue()) return fail("unreadable value");
        }
        if (!keyGood || !valueGood) {
          r.dropped.emplace_back(s_.substr(start, i_ - start));
        } else if (r.values.count(key)) {
          // A key written twice: the first value stands, the later one is kept aside.
          r.repeated.emplace_back(s_.substr(start, i_ - start));
          r.repeatedKeys.push_back(key);
        } else {
          r.lastKey = key;
          r.values.emplace(std::move(key), std::move(value));
        }
        Ws();
        if (Is(',')) {
          ++i_;
          continue;
        }
        if (Is('}')) {
          ++i_;
          break;
        }
        return fail("expected ',' or '}'");
      }
    }
    Ws();
    if (i_ != s_.size()) return fail("text after the object");
    r.parsed = true;
    return r;
  }

 private:
  bool Is(char c) const { return i_ < s_.size() && s_[i_] == c; }
  void Ws() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }
  // Four hex digits at p, or -1.
  long Hex4(std::size_t p) const {
    if (p + 4 > s_.size()) return -1;
    long v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      int h = Hex(s_[p + k]);
      if (h < 0) return -1;
      v = v * 16 + h;
    }
    return v;
  }

  // A string at the opening quote. False when it never ends; `good` false when it is damaged.
  bool String(std::string& out, bool& good) {
    ++i_;
    const std::size_t n = s_.size();
    while (i_ < n) {
      std::size_t run = i_;
      while (run < n) {
        auto c = static_cast<unsigned char>(s_[run]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      out.append(s_, i_, run - i_);
      i_ = run;
      if (i_ >= n) break;
      auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') {
        ++i_;
        return true;
      }
      if (c == '\\') {
        if (i_ + 1 >= n) break;
        char e = s_[i_ + 1];
        const char* simple = nullptr;
        switch (e) {
          case '"':
            simple = "\"";
            break;
          case '\\':
            simple = "\\";
            break;
          case '/':
            simple = "/";
            break;
          case 'b':
            simple = "\b";
            break;
          case 'f':
            simple = "\f";
            break;
          case 'n':
            simple = "\n";
            break;
          case 'r':
            simple = "\r";
            break;
          case 't':
            simple = "\t";
            break;
          default:
            break;
        }
        if (simple) {
          out += *simple;
          i_ += 2;
          continue;
        }
        if (e != 'u') {
          good = false;
          i_ += 2;
          continue;
        }
        long u = Hex4(i_ + 2);
        if (u < 0) {
          good = false;
          i_ += 2;
          continue;
        }
        i_ += 6;
        char32_t cp = char32_t(u);
        if (u >= 0xD800 && u <= 0xDBFF && i_ + 1 < n && s_[i_] == '\\' && s_[i_ + 1] == 'u') {
          long lo = Hex4(i_ + 2);
          if (lo >= 0xDC00 && lo <= 0xDFFF) {
            cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(lo) - 0xDC00);
            i_ += 6;
          }
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
          good = false;  // a lone surrogate is no character
          continue;
        }
        utf8::Append(out, cp);
        continue;
      }
      if (c < 0x20) {
        good = false;
        ++i_;
        continue;
      }
      char32_t cp;
      std::size_t len = utf8::SequenceAt(s_, i_, cp);
      if (len == 0) {
        good = false;
        ++i_;
        continue;
      }
      out.append(s_, i_, len);
      i_ += len;
    }
    return false;
  }

  // Finds the end of a value that is not a string (a number, a literal, a nested value, or
  // junk); false when it has none.
  bool SkipValue() {
    std::string ignored;
    bool good = true;
    if (Is('{') || Is('[')) {
      std::vector<char> open;
      while (i_ < s_.size()) {
        char c = s_[i_];
        if (c == '"') {
          if (!String(ignored, good)) return false;
          ignored.clear();
          continue;
        }
        if (c == '{' || c == '[') {
          open.push_back(c == '{' ? '}' : ']');
        } else if (c == '}' || c == ']') {
          if (open.back() != c) return false;
          open.pop_back();
          if (open.empty()) {
            ++i_;
            return true;
          }
        }
        ++i_;
      }
      return false;
    }
    if (Is(',') || Is('}')) return true;  // no value at all
    std::size_t start = i_;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ',' || c == '}' || c == ']' || c == '"' || c == '{' || c == '[' || c == ' ' ||
          c == '\t' || c == '\n' || c == '\r')
        break;
      ++i_;
    }
    return i_ > start;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

// Values are written directly: the store can hold large texts (the save file's backup) and a
// document tree would copy each of them once more. Texts are valid UTF-8 (refused otherwise
// when set), so only quotes, backslashes and controls need escapes.
void AppendJsonString(std::string& out, const std::string& v) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  std::size_t i = 0, n = v.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n) {
      auto c = static_cast<unsigned char>(v[run]);
      if (c < 0x20 || c == '"' || c == '\\') break;
      ++run;
    }
    out.append(v, i, run - i);
    i = run;
    if (i >= n) break;
    auto c = static_cast<unsigned char>(v[i]);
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

Read Parse(std::string_view text) {
  return Reader(text).Run();
}

std::string Write(const std::map<std::string, std::string>& values) {
  std::string text;
  std::size_t size = 2;
  for (auto& [k, v] : values) size += k.size() + v.size() + 6;
  text.reserve(size + size / 8);
  text += '{';
  bool first = true;
  for (auto& [k, v] : values) {
    if (!first) text += ',';
    first = false;
    AppendJsonString(text, k);
    text += ':';
    AppendJsonString(text, v);
  }
  text += '}';
  return text;
}

}  // namespace prefs_text
namespace detail {
void MakePrefsStore() {
  Context::Current().Make<Store>();
}
}  // namespace detail

}  // namespace engine
