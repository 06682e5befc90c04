// collection_errors.cpp: the readable text of collection errors for logs.
#include "framework/collections/collection_errors.h"

namespace corvane {

namespace {

// The message key alone when there is one (callers log it as is), else the kind.
std::string Describe(std::string_view kind, std::string_view messageKey, std::string_view paramName,
                     std::string_view detail) {
  std::string text(messageKey.empty() ? kind : messageKey);
  if (!paramName.empty()) {
    text += " (parameter '";
    text += paramName;
    text += '\'';
    if (!detail.empty()) {
      text += ", ";
      text += detail;
    }
    text += ')';
  }
  return text;
}

}  // namespace

CollectionException::CollectionException(std::string_view kind, std::string_view messageKey,
                                         std::string_view paramName, std::string_view detail)
    : messageKey_(messageKey),
      paramName_(paramName),
      what_(Describe(kind, messageKey, paramName, detail)) {}

ArgumentOutOfRangeException::ArgumentOutOfRangeException(std::string_view paramName,
                                                         std::int64_t actualValue,
                                                         std::string_view messageKey)
    : ArgumentException("ArgumentOutOfRangeException", messageKey, paramName,
                        "actual value " + std::to_string(actualValue)),
      actualValue_(actualValue) {}

}  // namespace corvane
