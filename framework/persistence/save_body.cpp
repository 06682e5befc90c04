// save_body.cpp: compact JSON writer for the six pools and the matching lenient-by-name reader.
#include "framework/persistence/save_body.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "engine/json.h"
#include "framework/persistence/key_case.h"
#include "framework/persistence/xplayer_prefs_save_model.h"

namespace corvane {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendKeyPrefix(std::string& out, std::string_view key) {
  AppendJsonString(out, key);
  out += ":{\"Key\":";
}

template <class Map, class WriteRecord>
void AppendPool(std::string& out, std::string_view name, const Map& pool, WriteRecord write) {
  out += '"';
  out += name;
  out += "\":{";
  bool first = true;
  pool.ForEach([&](const auto& e) {
    if (!first) out += ',';
    first = false;
    AppendKeyPrefix(out, e.key);
    AppendJsonString(out, e.value.Key);
    write(e.value);
    out += '}';
  });
  out += '}';
}

// --- reading: one pass of SAX events straight into the maps, keeping the file's order (a DOM
// object with ordered keys would search linearly on every insert).

bool NameIs(std::string_view name, std::string_view want) {
  return name.size() == want.size() && KeysEqualIgnoreCase(name, want);
}

enum class Pool { None, Str, Float, Int, Bool, Vec2, Vec3 };
enum class Field { None, Key, Value, X, Y, Z };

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
  bool vec = p == Pool::Vec2 || p == Pool::Vec3;
  if (!vec && NameIs(n, "Value")) return Field::Value;
  if (vec && NameIs(n, "ValueX")) return Field::X;
  if (vec && NameIs(n, "ValueY")) return Field::Y;
  if (p == Pool::Vec3 && NameIs(n, "ValueZ")) return Field::Z;
  return Field::None;
}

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
    s_ = &v;
    return Scalar(Kind::String);
  }
  bool binary(Json::binary_t&) { return Scalar(Kind::Other); }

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
    if (error_.empty()) error_ = "save body: " + std::move(what);
    return false;
  }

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
    if (k == Kind::Null)
      out.clear();
    else if (k == Kind::String)
      out = std::move(*s_);
    else
      return Fail("a text field holds something else");
    return true;
  }
  bool Int(Kind k) {
    if (k != Kind::Int && k != Kind::BigInt) return Fail("Value is not an integer");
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
        out = d_ >= kRoundsToInf    ? std::numeric_limits<float>::infinity()
              : d_ <= -kRoundsToInf ? -std::numeric_limits<float>::infinity()
                                    : static_cast<float>(d_);
        return true;
      case Kind::Int:
        out = static_cast<float>(i_);
        return true;
      case Kind::BigInt:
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

  void StartRecord() {
    field_ = Field::None;
    key_.clear();
    str_.clear();
    x_ = y_ = z_ = 0;
    int_ = 0;
    bool_ = false;
  }
  void EndRecord() {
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

std::string_view StripByteOrderMarks(std::string_view s) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  while (s.starts_with(bom)) s.remove_prefix(bom.size());
  while (s.ends_with(bom)) s.remove_suffix(bom.size());
  return s;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  std::size_t run = 0, i = 0;
  auto flush = [&] { out.append(s.data() + run, i - run); };
  while (i < s.size()) {
    auto c = static_cast<std::uint8_t>(s[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      char32_t cp;
      std::size_t len = Utf8SequenceAt(s, i, cp);
      if (len != 0 && cp != 0x85 && cp != 0x2028 && cp != 0x2029) {
        i += len;
        continue;
      }
      flush();
      if (len == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
        i += 1;
      } else {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
        i += len;
      }
      run = i;
      continue;
    }
    flush();
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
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
        out += kHex[c & 0xF];
    }
    run = ++i;
  }
  flush();
  out += '"';
}

void AppendJsonFloat(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "\"NaN\"";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    return;
  }
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
  bool marked = false;
  for (char* p = buf; p != r.ptr; ++p) {
    if (*p == 'e') *p = 'E';
    if (*p == 'E' || *p == '.') marked = true;
  }
  out.append(buf, r.ptr);
  if (!marked) out += ".0";  // keep it a float in the text: 3 -> 3.0
}

void AppendSaveBody(std::string& out, const XPlayerPrefsSaveModel& m) {
  out += '{';
  AppendPool(out, "strPool", m.strPool, [&](const UString& r) {
    out += ",\"Value\":";
    AppendJsonString(out, r.Value);
  });
  out += ',';
  AppendPool(out, "floatPool", m.floatPool, [&](const UFloat& r) {
    out += ",\"Value\":";
    AppendJsonFloat(out, r.Value);
  });
  out += ',';
  AppendPool(out, "intPool", m.intPool, [&](const UInteger& r) {
    out += ",\"Value\":";
    AppendInt(out, r.Value);
  });
  out += ',';
  AppendPool(out, "boolPool", m.boolPool,
             [&](const UBoolean& r) { out += r.Value ? ",\"Value\":true" : ",\"Value\":false"; });
  out += ',';
  AppendPool(out, "vector2Pool", m.vector2Pool, [&](const UVector2& r) {
    out += ",\"ValueX\":";
    AppendJsonFloat(out, r.ValueX);
    out += ",\"ValueY\":";
    AppendJsonFloat(out, r.ValueY);
  });
  out += ',';
  AppendPool(out, "vector3Pool", m.vector3Pool, [&](const UVector3& r) {
    out += ",\"ValueX\":";
    AppendJsonFloat(out, r.ValueX);
    out += ",\"ValueY\":";
    AppendJsonFloat(out, r.ValueY);
    out += ",\"ValueZ\":";
    AppendJsonFloat(out, r.ValueZ);
  });
  out += m.IsLoaded() ? ",\"IsLoaded\":true}" : ",\"IsLoaded\":false}";
}

void ReadSaveBody(std::string_view json, XPlayerPrefsSaveModel& into) {
  json = StripByteOrderMarks(json);
  BodyReader reader(into);
  if (!engine::Json::sax_parse(json.begin(), json.end(), &reader) || !reader.error().empty())
    throw std::runtime_error(reader.error().empty() ? "save body: malformed" : reader.error());
}

}  // namespace corvane
