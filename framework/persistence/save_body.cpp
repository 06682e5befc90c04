// save_body.cpp: compact JSON writer for the six pools and the matching lenient-by-name reader.
#include "framework/persistence/save_body.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/compat.h"
#include "engine/json.h"
#include "engine/utf8.h"
#include "framework/persistence/key_case.h"
#include "framework/persistence/xplayer_prefs_save_model.h"

namespace corvane {
namespace {

// Turns the save model into one compact JSON object and back. Writing goes through WritePool,
// which reserves room for a whole record in Cursor and then writes it unchecked, pool after pool
// in a fixed order with IsLoaded last. Reading feeds parser events to BodyReader, which tracks its
// nesting depth, gathers one record in scratch members and assigns it to its pool when the
// record's brace closes. Names match without regard to case and unknown ones are skipped with
// their contents, while a known name holding the wrong kind of value ends the read with an error.
constexpr char kHex[] = "0123456789abcdef";

// 1 for bytes that a text cannot copy as they are: controls, quote, backslash, and non-ASCII
// (checked as UTF-8 separately).
constexpr auto kSpecial = [] {
  std::array<std::uint8_t, 256> t{};
  // Must mark the same bytes as NeedsLook: one marked only here would go out unescaped whenever
  // the eight-byte scan passed over it. DEL (0x7F) is plain in both.
  for (int c = 0; c < 256; ++c) t[c] = c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
  return t;
}();

// Needs eight readable bytes at p, at any alignment. Byte order is irrelevant, as NeedsLook only
// asks whether some byte matches.
inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// True if any byte of w is below 0x20, a quote, a backslash or 0x80 and above.
inline bool NeedsLook(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  // The XORs below turn a wanted byte into zero; subtracting one from a zero byte sets its top
  // bit, and ~v drops bytes that had it set already.
  auto zeroByte = [&](std::uint64_t v) { return (v - ones) & ~v & high; };
  // 0x1F - 0x20 gives 0xFF, top bit set, while 0x41 gives 0x21. A borrow may mark the next byte
  // wrongly, but only a byte truly below 0x20 starts one, so the yes-or-no answer stays exact.
  std::uint64_t below20 = (w - 0x20 * ones) & ~w & high;
  return ((w & high) | below20 | zeroByte(w ^ (0x22 * ones)) | zeroByte(w ^ (0x5C * ones))) != 0;
}

// Writes at a raw cursor; Ensure (once per record, with an upper bound of what it writes) grows
// the buffer, so that the inner loops make no capacity checks and no calls for short literals.
class Cursor {
 public:
  // Writing starts at offset `at`; a shorter buffer is first filled with zero bytes up to there.
  // The vector must outlive the cursor and not be resized elsewhere, since p_ points into its
  // storage.
  Cursor(std::vector<std::uint8_t>& buf, std::size_t at) : buf_(buf) {
    if (buf_.size() < at) buf_.resize(at);
    p_ = Base() + at;
  }
  char* get() const { return p_; }
  std::size_t Offset() const { return std::size_t(p_ - Base()); }
  // Guarantees n writable bytes at the cursor. The position is kept as an offset because resize
  // may move the storage, which also makes pointers from an earlier get() stale. With size 100,
  // cursor at 90 and n = 64 the new size is max(200, 154) = 200, so the written text ends at
  // Offset(), not at the vector's size.
  void Ensure(std::size_t n) {
    std::size_t at = Offset();
    if (buf_.size() - at >= n) return;
    buf_.resize(std::max(buf_.size() * 2, at + n));
    p_ = Base() + at;
  }
  template <std::size_t N>
  void Lit(const char (&s)[N]) {
    // N counts the literal's terminating zero, which is not copied.
    std::memcpy(p_, s, N - 1);
    p_ += N - 1;
  }
  void Raw(const char* s, std::size_t n) {
    std::memcpy(p_, s, n);
    p_ += n;
  }
  void Put(char c) { *p_++ = c; }

  // Plain texts (the usual keys) are copied whole; the rest goes through TextFrom.
  inline __attribute__((always_inline)) void Text(std::string_view s) {
    Put('"');
    const auto* u = reinterpret_cast<const std::uint8_t*>(s.data());
    std::size_t i = 0, n = s.size();
    while (i + 8 <= n && !NeedsLook(Load64(u + i))) i += 8;
    while (i < n && !kSpecial[u[i]]) ++i;
    if (i < n) return TextFrom(s, i);
    Raw(s.data(), n);
    Put('"');
  }

  // From the first byte that may need escaping; the opening quote is written.
  __attribute__((noinline)) void TextFrom(std::string_view s, std::size_t i) {
    const auto* u = reinterpret_cast<const std::uint8_t*>(s.data());
    // `run` is the start of the text not yet copied. It begins at 0 rather than i because Text has
    // only scanned the first i bytes, not written them.
    std::size_t run = 0, n = s.size();
    while (i < n) {
      // Eight plain bytes at a time: no control, quote, backslash or non-ASCII byte in the word.
      while (i + 8 <= n && !NeedsLook(Load64(u + i))) i += 8;
      if (i >= n) break;
      if (!kSpecial[u[i]]) {
        ++i;
        continue;
      }
      std::uint8_t c = u[i];
      if (c >= 0x80) {
        char32_t cp;
        std::size_t len = engine::utf8::SequenceAt(s, i, cp);
        if (len != 0 && cp != 0x85 && cp != 0x2028 && cp != 0x2029) {
          i += len;
          continue;
        }
        Raw(s.data() + run, i - run);
        if (len == 0) {
          Lit("\xEF\xBF\xBD");  // U+FFFD for a byte that is not UTF-8
          // Consuming a single byte lets valid text right after it still be recognised.
          i += 1;
        } else {
          Lit("\\u");
          // Four digits, highest first: U+2028 gives 2, 0, 2, 8. The three code points that get
          // here all fit in 16 bits.
          for (int shift = 12; shift >= 0; shift -= 4) Put(kHex[(cp >> shift) & 0xF]);
          i += len;
        }
        run = i;
        continue;
      }
      Raw(s.data() + run, i - run);
      switch (c) {
        case '"':
          Lit("\\\"");
          break;
        case '\\':
          Lit("\\\\");
          break;
        case '\b':
          Lit("\\b");
          break;
        case '\f':
          Lit("\\f");
          break;
        case '\n':
          Lit("\\n");
          break;
        case '\r':
          Lit("\\r");
          break;
        case '\t':
          Lit("\\t");
          break;
        default:
          Lit("\\u00");
          Put(kHex[c >> 4]);
          Put(kHex[c & 0xF]);
      }
      run = ++i;
    }
    Raw(s.data() + run, i - run);
    Put('"');
  }

  // The longest value, -2147483648, takes eleven characters.
  void Int(std::int32_t v) { p_ = std::to_chars(p_, p_ + 12, v).ptr; }

  void Float(float v) {
    // JSON has no number for NaN or the infinities, so they go out as quoted names that
    // BodyReader::Float turns back.
    if (std::isnan(v)) return Lit("\"NaN\"");
    if (std::isinf(v)) return v > 0 ? Lit("\"Infinity\"") : Lit("\"-Infinity\"");
    char* start = p_;
    p_ = engine::ToChars(p_, p_ + kMaxFloat, v).ptr;  // shortest text that reads back exactly
    bool marked = false;
    for (char* q = start; q != p_; ++q) {
      if (*q == 'e') *q = 'E';
      if (*q == 'E' || *q == '.') marked = true;
    }
    if (!marked) Lit(".0");  // keep it a float in the text: 3 -> 3.0
  }

  // Upper bounds of what the calls above write.
  static constexpr std::size_t kMaxFloat = 24;
  static std::size_t TextBound(std::string_view s) { return 6 * s.size() + 2; }

 private:
  char* Base() const { return reinterpret_cast<char*>(buf_.data()); }
  std::vector<std::uint8_t>& buf_;
  char* p_;
};

// Per record: the constant parts around the map key, the record's Key and the value.
constexpr std::size_t kRecordSlack = 64;

// `head` brings the brace or comma that must precede the pool; only the pool's own brace is closed
// here. `write` adds what follows Key and may write no more than `bound` plus its share of
// kRecordSlack.
template <std::size_t N, class Map, class ValueBound, class WriteValue>
void WritePool(Cursor& c, const char (&head)[N], const Map& pool, ValueBound bound,
               WriteValue write) {
  c.Ensure(N);
  c.Lit(head);
  bool first = true;
  pool.ForEach([&](const auto& e) {
    // The one capacity check for the whole record. The constant parts are longest for a vector3
    // record: 1 + 8 + 30 + 1 = 40 bytes, within kRecordSlack. A new field has to be counted here,
    // as the writes below check nothing.
    c.Ensure(Cursor::TextBound(e.key) + Cursor::TextBound(e.value.Key) + bound(e.value) +
             kRecordSlack);
    if (!first) c.Put(',');
    first = false;
    c.Text(e.key);
    c.Lit(":{\"Key\":");
    // Written apart from the map key because the two can differ: assigning under another spelling
    // replaces the record but keeps the map's first spelling.
    c.Text(e.value.Key);
    write(e.value);
    c.Put('}');
  });
  c.Ensure(1);
  c.Put('}');
}

// --- reading: one pass of SAX events straight into the maps, keeping the file's order (a DOM
// object with ordered keys would search linearly on every insert).

bool NameIs(std::string_view name, std::string_view want) {
  // Equal byte length confines matches to ASCII spellings; a multi-byte letter that folds to an
  // ASCII one, such as the Kelvin sign for k, makes the name longer.
  return name.size() == want.size() && KeysEqualIgnoreCase(name, want);
}

// None, in both enums, stands for a name the reader does not know and whose value it ignores.
enum class Pool { None, Str, Float, Int, Bool, Vec2, Vec3 };
enum class Field { None, Key, Value, X, Y, Z };

// Keep these names in step with the heads in WriteSaveBody: a pool under a name missing here is
// skipped without an error. IsLoaded also yields None, so the written flag is not read back.
Pool PoolNamed(std::string_view n) {
  if (NameIs(n, "strPool")) return Pool::Str;
  if (NameIs(n, "floatPool")) return Pool::Float;
  if (NameIs(n, "intPool")) return Pool::Int;
  if (NameIs(n, "boolPool")) return Pool::Bool;
  if (NameIs(n, "vector2Pool")) return Pool::Vec2;
  if (NameIs(n, "vector3Pool")) return Pool::Vec3;
  return Pool::None;
}

const char* PoolName(Pool p) {
  switch (p) {
    case Pool::Str:
      return "strPool";
    case Pool::Float:
      return "floatPool";
    case Pool::Int:
      return "intPool";
    case Pool::Bool:
      return "boolPool";
    case Pool::Vec2:
      return "vector2Pool";
    case Pool::Vec3:
      return "vector3Pool";
    default:
      return "?";
  }
}

Field FieldNamed(Pool p, std::string_view n) {
  if (NameIs(n, "Key")) return Field::Key;
  // A name that belongs to another kind of pool counts as unknown: "Value" in a vector record or
  // "ValueZ" in a vector2 record is ignored.
  bool vec = p == Pool::Vec2 || p == Pool::Vec3;
  if (!vec && NameIs(n, "Value")) return Field::Value;
  if (vec && NameIs(n, "ValueX")) return Field::X;
  if (vec && NameIs(n, "ValueY")) return Field::Y;
  if (p == Pool::Vec3 && NameIs(n, "ValueZ")) return Field::Z;
  return Field::None;
}

// Event handler for the JSON parser; returning false stops the parse. While skip_ is above zero,
// nesting events move only that counter, so depth_, pool_ and field_ still describe the enclosing
// place when the ignored value ends.
class BodyReader {
 public:
  using Json = engine::Json;
  explicit BodyReader(XPlayerPrefsSaveModel& m) : m_(m) {}
  const std::string& error() const { return error_; }

  bool null() { return Scalar(Kind::Null); }
  bool boolean(bool v) {
    b_ = v;
    return Scalar(Kind::Bool);
  }
  bool number_integer(Json::number_integer_t v) {
    i_ = v;
    return Scalar(Kind::Int);
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    // Values above 2^63 - 1 do not fit i_, so they travel as a double under their own kind: float
    // fields take them, integer fields report them as out of range.
    if (v > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
      d_ = static_cast<double>(v);
      return Scalar(Kind::BigInt);
    }
    i_ = std::int64_t(v);
    return Scalar(Kind::Int);
  }
  bool number_float(Json::number_float_t v, const Json::string_t&) {
    d_ = v;
    return Scalar(Kind::Float);
  }
  bool string(Json::string_t& v) {
    // Borrows the parser's string for this event only; Scalar uses it before returning.
    s_ = &v;
    return Scalar(Kind::String);
  }
  bool binary(Json::binary_t&) { return Scalar(Kind::Other); }

  // For {"extra":{"a":{}}} the body raises depth_ to 1, then the two inner objects take skip_ to 2
  // and back to 0 while depth_ stays at 1.
  bool start_object(std::size_t) {
    if (skip_ > 0) return ++skip_, true;
    switch (depth_) {
      case 0:
        break;  // the body itself
      case 1:
        if (pool_ == Pool::None) return ++skip_, true;
        break;
      case 2:
        StartRecord();
        break;
      case 3:
        if (field_ == Field::None) return ++skip_, true;
        return Fail(std::string(PoolName(pool_)) + " entry has an object for a value");
    }
    ++depth_;
    return true;
  }
  bool end_object() {
    if (skip_ > 0) return --skip_, true;
    // A record is stored only at its closing brace, and before pool_ can be reset, so a parse that
    // stops inside a record leaves that record out.
    if (depth_ == 3) EndRecord();
    if (depth_ == 2) pool_ = Pool::None;
    --depth_;
    return true;
  }
  bool start_array(std::size_t) {
    if (skip_ > 0) return ++skip_, true;
    if (depth_ == 0) return Fail("not a JSON object");
    if (depth_ == 1 && pool_ == Pool::None) return ++skip_, true;
    if (depth_ == 3 && field_ == Field::None) return ++skip_, true;
    return Fail(depth_ == 1 ? std::string(PoolName(pool_)) + " is not an object"
                            : std::string("an entry of ") + PoolName(pool_) + " is malformed");
  }
  bool end_array() {
    // Needs no test: start_array either counts the array in skip_ or fails, so only ignored arrays
    // reach their end.
    --skip_;
    return true;
  }
  bool key(Json::string_t& k) {
    if (skip_ > 0) return true;
    if (depth_ == 1)
      pool_ = PoolNamed(k);
    else if (depth_ == 2)
      mapKey_ = std::move(k);
    else if (depth_ == 3)
      field_ = FieldNamed(pool_, k);
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    return Fail(e.what());
  }

 private:
  enum class Kind { Null, Bool, Int, BigInt, Float, String, Other };

  bool Fail(std::string what) {
    // The first message is kept; the false result lets callers stop the parse with "return
    // Fail(...)".
    if (error_.empty()) error_ = "save body: " + std::move(what);
    return false;
  }

  // Judges a scalar by where it stands. Directly in the body it passes under an unknown name, but
  // "strPool": null fails. Inside a record field_ picks the conversion, and a repeated field
  // overwrites the earlier value.
  bool Scalar(Kind k) {
    if (skip_ > 0) return true;
    switch (depth_) {
      case 0:
        return Fail("not a JSON object");
      case 1:
        return pool_ == Pool::None ? true
                                   : Fail(std::string(PoolName(pool_)) + " is not an object");
      case 2:
        return Fail(std::string("an entry of ") + PoolName(pool_) + " is not an object");
    }
    switch (field_) {
      case Field::None:
        return true;
      case Field::Key:
        return Text(k, key_);
      case Field::Value:
        switch (pool_) {
          case Pool::Str:
            return Text(k, str_);
          case Pool::Float:
            return Float(k, x_);
          case Pool::Int:
            return Int(k);
          case Pool::Bool:
            if (k != Kind::Bool) return Fail("Value is not true or false");
            bool_ = b_;
            return true;
          // Not reached for vector pools, since FieldNamed gives Value only for the other four.
          default:
            return true;
        }
      case Field::X:
        return Float(k, x_);
      case Field::Y:
        return Float(k, y_);
      case Field::Z:
        return Float(k, z_);
    }
    return true;
  }

  bool Text(Kind k, std::string& out) {
    // A null text reads as empty.
    if (k == Kind::Null)
      out.clear();
    else if (k == Kind::String)
      out = std::move(*s_);
    else
      return Fail("a text field holds something else");
    return true;
  }
  bool Int(Kind k) {
    // A number written with a fraction arrives as Kind::Float, so 3.0 is refused even though it is
    // whole.
    if (k != Kind::Int && k != Kind::BigInt) return Fail("Value is not an integer");
    // Checked before narrowing, so 2147483648 is an error instead of wrapping to a negative
    // number.
    if (k == Kind::BigInt || i_ < std::numeric_limits<std::int32_t>::min() ||
        i_ > std::numeric_limits<std::int32_t>::max())
      return Fail("Value is outside the 32-bit range");
    int_ = std::int32_t(i_);
    return true;
  }
  bool Float(Kind k, float& out) {
    // Past the largest float plus half a step the value rounds to infinity; converting such a
    // double directly would be undefined.
    constexpr double kRoundsToInf = 0x1.ffffffp+127;
    switch (k) {
      case Kind::Float:
        // 3.5e38 becomes infinity, while 3.4028235e38 still gives the largest float.
        out = d_ >= kRoundsToInf    ? std::numeric_limits<float>::infinity()
              : d_ <= -kRoundsToInf ? -std::numeric_limits<float>::infinity()
                                    : static_cast<float>(d_);
        return true;
      case Kind::Int:
        // Whole numbers are accepted, rounded where a float lacks the digits: 16777217 becomes
        // 16777216.
        out = static_cast<float>(i_);
        return true;
      case Kind::BigInt:
        // At most about 1.8e19, well within float range, so no infinity test is needed.
        out = static_cast<float>(d_);
        return true;
      case Kind::String:
        if (*s_ == "NaN")
          out = std::numeric_limits<float>::quiet_NaN();
        else if (*s_ == "Infinity")
          out = std::numeric_limits<float>::infinity();
        else if (*s_ == "-Infinity")
          out = -std::numeric_limits<float>::infinity();
        else
          return Fail("a number field holds a text");
        return true;
      default:
        return Fail("a number field holds something else");
    }
  }

  // Without this reset, a field missing from one record would inherit the previous record's value.
  // mapKey_ is left alone because it was read just before the record's brace.
  void StartRecord() {
    field_ = Field::None;
    key_.clear();
    str_.clear();
    x_ = y_ = z_ = 0;
    int_ = 0;
    bool_ = false;
  }
  void EndRecord() {
    // A map key met again, even in other letter case, replaces the record but keeps the first
    // spelling and place. Moving key_ and str_ out is fine because StartRecord clears them before
    // reuse.
    switch (pool_) {
      case Pool::Str:
        m_.strPool.Assign(mapKey_, UString(std::move(key_), std::move(str_)));
        break;
      case Pool::Float:
        m_.floatPool.Assign(mapKey_, UFloat(std::move(key_), x_));
        break;
      case Pool::Int:
        m_.intPool.Assign(mapKey_, UInteger(std::move(key_), int_));
        break;
      case Pool::Bool:
        m_.boolPool.Assign(mapKey_, UBoolean(std::move(key_), bool_));
        break;
      case Pool::Vec2:
        m_.vector2Pool.Assign(mapKey_, UVector2(std::move(key_), {x_, y_}));
        break;
      case Pool::Vec3:
        m_.vector3Pool.Assign(mapKey_, UVector3(std::move(key_), {x_, y_, z_}));
        break;
      case Pool::None:
        break;
    }
    field_ = Field::None;
  }

  XPlayerPrefsSaveModel& m_;
  std::string error_;
  int depth_ = 0;  // 1: the body, 2: a pool, 3: a record
  int skip_ = 0;   // nesting inside a value that is ignored
  Pool pool_ = Pool::None;
  Field field_ = Field::None;
  std::string mapKey_;
  // the scalar just read
  bool b_ = false;
  std::int64_t i_ = 0;
  double d_ = 0;
  Json::string_t* s_ = nullptr;
  // the record being read
  std::string key_, str_;
  float x_ = 0, y_ = 0, z_ = 0;
  std::int32_t int_ = 0;
  bool bool_ = false;
};

// Strips repeated marks at both ends; one left after the closing brace would make the parse fail.
std::string_view StripByteOrderMarks(std::string_view s) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  while (s.starts_with(bom)) s.remove_prefix(bom.size());
  while (s.ends_with(bom)) s.remove_suffix(bom.size());
  return s;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  std::vector<std::uint8_t> buf;
  Cursor c(buf, 0);
  c.Ensure(Cursor::TextBound(text));
  c.Text(text);
  // Takes the length from Offset(), since the buffer was sized for the worst case and is usually
  // longer than the text.
  out.append(reinterpret_cast<const char*>(buf.data()), c.Offset());
}

void AppendJsonFloat(std::string& out, float value) {
  std::vector<std::uint8_t> buf;
  Cursor c(buf, 0);
  c.Ensure(Cursor::kMaxFloat);
  c.Float(value);
  out.append(reinterpret_cast<const char*>(buf.data()), c.Offset());
}

// Writes from offset `at`, leaving earlier bytes as they are, and returns the offset just past the
// body. The vector may be larger than that, so callers must use the result as the end.
std::size_t WriteSaveBody(std::vector<std::uint8_t>& buf, std::size_t at,
                          const XPlayerPrefsSaveModel& m) {
  Cursor c(buf, at);
  constexpr std::size_t F = Cursor::kMaxFloat;
  WritePool(
      c, "{\"strPool\":{", m.strPool, [](const UString& r) { return Cursor::TextBound(r.Value); },
      [&](const UString& r) {
        c.Lit(",\"Value\":");
        c.Text(r.Value);
      });
  WritePool(
      c, ",\"floatPool\":{", m.floatPool, [](const UFloat&) { return F; },
      [&](const UFloat& r) {
        c.Lit(",\"Value\":");
        c.Float(r.Value);
      });
  WritePool(
      c, ",\"intPool\":{", m.intPool, [](const UInteger&) { return std::size_t(12); },
      [&](const UInteger& r) {
        c.Lit(",\"Value\":");
        c.Int(r.Value);
      });
  WritePool(
      c, ",\"boolPool\":{", m.boolPool, [](const UBoolean&) { return std::size_t(0); },
      [&](const UBoolean& r) {
        // The bound above is 0 because the longer literal, 14 bytes, fits in kRecordSlack.
        if (r.Value)
          c.Lit(",\"Value\":true");
        else
          c.Lit(",\"Value\":false");
      });
  WritePool(
      c, ",\"vector2Pool\":{", m.vector2Pool, [](const UVector2&) { return 2 * F; },
      [&](const UVector2& r) {
        c.Lit(",\"ValueX\":");
        c.Float(r.ValueX);
        c.Lit(",\"ValueY\":");
        c.Float(r.ValueY);
      });
  WritePool(
      c, ",\"vector3Pool\":{", m.vector3Pool, [](const UVector3&) { return 3 * F; },
      [&](const UVector3& r) {
        c.Lit(",\"ValueX\":");
        c.Float(r.ValueX);
        c.Lit(",\"ValueY\":");
        c.Float(r.ValueY);
        c.Lit(",\"ValueZ\":");
        c.Float(r.ValueZ);
      });
  // The longer tail takes 18 bytes. Its brace closes the body that the strPool head opened.
  c.Ensure(32);
  if (m.IsLoaded())
    c.Lit(",\"IsLoaded\":true}");
  else
    c.Lit(",\"IsLoaded\":false}");
  return c.Offset();
}

void AppendSaveBody(std::string& out, const XPlayerPrefsSaveModel& m) {
  std::vector<std::uint8_t> buf;
  std::size_t end = WriteSaveBody(buf, 0, m);
  out.append(reinterpret_cast<const char*>(buf.data()), end);
}

// Adds to `into` without clearing it. Throws std::runtime_error on malformed JSON or a mistyped
// known field; records completed before that point remain in the model.
void ReadSaveBody(std::string_view json, XPlayerPrefsSaveModel& into) {
  json = StripByteOrderMarks(json);
  BodyReader reader(into);
  if (!engine::Json::sax_parse(json.begin(), json.end(), &reader) || !reader.error().empty())
    throw std::runtime_error(reader.error().empty() ? "save body: malformed" : reader.error());
}

}  // namespace corvane
