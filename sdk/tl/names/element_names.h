// The element and attribute names a device description is read by. The
// spelling "Endianess" is the descriptions' own.
#pragma once

#include <string_view>

namespace bcam::xmlname {

inline constexpr std::string_view kRegisterDescription = "RegisterDescription";
// Where a property tree keeps an element's attributes; kept with the names
// for readers of that form.
inline constexpr std::string_view kXmlAttr = "<xmlattr>";
inline constexpr std::string_view kName = "Name";
inline constexpr std::string_view kCategory = "Category";
inline constexpr std::string_view kValue = "Value";
inline constexpr std::string_view kPValue = "pValue";
inline constexpr std::string_view kAddress = "Address";
inline constexpr std::string_view kPAddress = "pAddress";
inline constexpr std::string_view kLength = "Length";
inline constexpr std::string_view kEndianess = "Endianess";
inline constexpr std::string_view kSign = "Sign";
inline constexpr std::string_view kCommandValue = "CommandValue";
inline constexpr std::string_view kOnValue = "OnValue";
inline constexpr std::string_view kOffValue = "OffValue";
inline constexpr std::string_view kMax = "Max";
inline constexpr std::string_view kMin = "Min";
inline constexpr std::string_view kInc = "Inc";
// Limits given by reference; never followed, limits come from an element's
// own children.
inline constexpr std::string_view kPMax = "pMax";
inline constexpr std::string_view kPMin = "pMin";
inline constexpr std::string_view kEnumEntry = "EnumEntry";
// The element whose Value is a feature's default: the feature's name and this.
inline constexpr std::string_view kDefSuffix = "Def";

// Texts of the Endianess and Sign elements.
inline constexpr std::string_view kBigEndian = "BigEndian";
inline constexpr std::string_view kLittleEndian = "LittleEndian";
inline constexpr std::string_view kSigned = "Signed";

}  // namespace bcam::xmlname
