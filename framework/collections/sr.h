// sr.h: message keys of the collections' errors; each key's text is its own name.
#pragma once

#include <string_view>

namespace corvane {

#define CORVANE_SR_KEY(name) static constexpr std::string_view name = #name;

struct SR {
  CORVANE_SR_KEY(Arg_ArrayPlusOffTooSmall)
  CORVANE_SR_KEY(Arg_HTCapacityOverflow)
  CORVANE_SR_KEY(Arg_NonZeroLowerBound)
  CORVANE_SR_KEY(Arg_RankMultiDimNotSupported)
  CORVANE_SR_KEY(Arg_WrongType)
  CORVANE_SR_KEY(Argument_AddingDuplicate)
  CORVANE_SR_KEY(Argument_InvalidArrayType)
  CORVANE_SR_KEY(ArgumentOutOfRange_Index)
  CORVANE_SR_KEY(InvalidOperation_EnumFailedVersion)
  CORVANE_SR_KEY(InvalidOperation_EnumOpCantHappen)
  CORVANE_SR_KEY(NotSupported_KeyCollectionSet)
  CORVANE_SR_KEY(NotSupported_ValueCollectionSet)
};

#undef CORVANE_SR_KEY

}  // namespace corvane
