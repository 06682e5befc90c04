// collection_errors.h: the error kinds the serializable collections raise, each carrying its
// message key and the name of the offending parameter.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

// Common base: MessageKey() is the resource-key name (possibly empty), ParamName() the parameter.
class CollectionException : public std::exception {
 public:
  const std::string& MessageKey() const noexcept { return messageKey_; }
  const std::string& ParamName() const noexcept { return paramName_; }
  const char* what() const noexcept override { return what_.c_str(); }

 protected:
  CollectionException(std::string_view kind, std::string_view messageKey,
                      std::string_view paramName, std::string_view detail = {});

 private:
  std::string messageKey_;
  std::string paramName_;
  std::string what_;
};

// An argument the operation refuses (such as a duplicate key).
class ArgumentException : public CollectionException {
 public:
  explicit ArgumentException(std::string_view messageKey, std::string_view paramName = {})
      : CollectionException("ArgumentException", messageKey, paramName) {}

 protected:
  using CollectionException::CollectionException;
};

// An argument that must be present was absent.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string_view paramName)
      : ArgumentException("ArgumentNullException", {}, paramName) {}
};

// A number outside the range the operation takes.
class ArgumentOutOfRangeException : public ArgumentException {
 public:
  ArgumentOutOfRangeException(std::string_view paramName, std::int64_t actualValue,
                              std::string_view messageKey);
  std::optional<std::int64_t> ActualValue() const noexcept { return actualValue_; }

 private:
  std::optional<std::int64_t> actualValue_;
};

// A key the collection does not hold.
class KeyNotFoundException : public CollectionException {
 public:
  KeyNotFoundException() : CollectionException("KeyNotFoundException", {}, {}) {}
};

// An operation the collection's state forbids (such as enumerating after a change).
class InvalidOperationException : public CollectionException {
 public:
  explicit InvalidOperationException(std::string_view messageKey)
      : CollectionException("InvalidOperationException", messageKey, {}) {}
};

// An operation the collection does not offer.
class NotSupportedException : public CollectionException {
 public:
  explicit NotSupportedException(std::string_view messageKey = {})
      : CollectionException("NotSupportedException", messageKey, {}) {}
};

// A position outside an array.
class IndexOutOfRangeException : public CollectionException {
 public:
  IndexOutOfRangeException() : CollectionException("IndexOutOfRangeException", {}, {}) {}
};

// Stored data handed back to a container disagrees with itself; the message names what.
class InvalidStoredFormException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// Appends the parts in order (message texts; spares the temporaries of chained operator+).
inline std::string JoinText(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) text += part;
  return text;
}

}  // namespace detail

}  // namespace corvane
