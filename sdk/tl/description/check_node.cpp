#include "tl/description/check_node.h"

#include <cinttypes>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/log/log.h"
#include "tl/description/numbers.h"
#include "tl/names/element_names.h"

namespace bcam {
namespace {

constexpr const char* kCheckNodeTag = "checkNode";

// Reads the values of one node and logs under its name.
class NodeValueReader {
 public:
  NodeValueReader(TLNode& node, const DefinitionIndex& index) : node_(node), index_(index) {}

  // Applies the register information of `element`; false when the node is dropped.
  bool ApplyRegister(pugi::xml_node element) {
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && xmlname::kAddress == c.name())
        if (!AddAddress(AddressOf(xmlname::kAddress, ElementText(c)))) return false;
    if (const auto target = ChildText(element, xmlname::kPAddress)) {
      const pugi::xml_node base = index_.FirstWithValue(*target);
      if (!base) {
        BCAM_LOG_DEBUG(kCheckNodeTag, "%s, pAddress %s not usable", node_.name.c_str(), target->c_str());
        return false;
      }
      if (!AddAddress(AddressOf(xmlname::kPAddress, ChildText(base, xmlname::kValue).value_or("")))) return false;
    }
    if (node_.kind != NodeKind::Float) {
      if (const auto text = ChildText(element, xmlname::kLength)) {
        const auto length = ReadInteger64(*text);
        if (!length || length->value < 0 || length->value > std::numeric_limits<int32_t>::max()) {
          BCAM_LOG_DEBUG(kCheckNodeTag, "%s, bad length", node_.name.c_str());
          return false;
        }
        node_.length = uint32_t(length->value);
      }
    }
    if (IsIntegral(node_.kind)) {
      if (const auto order = ChildText(element, xmlname::kEndianess)) {
        if (*order == xmlname::kBigEndian) node_.littleEndian = 0;
        if (*order == xmlname::kLittleEndian) node_.littleEndian = 1;
      }
      if (const auto sign = ChildText(element, xmlname::kSign)) node_.isUnsigned = *sign == xmlname::kSigned ? 0 : 1;
    }
    return true;
  }

  // The child's number in the signed 32-bit range, or none when absent or no number.
  std::optional<int32_t> Int32Of(pugi::xml_node element, std::string_view child) {
    const auto text = ChildText(element, child);
    if (!text) return std::nullopt;
    return Int32OfText(child, *text);
  }
  std::optional<int32_t> Int32OfText(std::string_view what, const std::string& text) {
    const auto read = ReadInteger64(text);
    if (!read) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, %.*s not a number, %s", node_.name.c_str(), int(what.size()), what.data(),
                     text.c_str());
      return std::nullopt;
    }
    bool clamped = false;
    const int32_t value = ClampToInt32(read->value, &clamped);
    if (clamped || read->saturated)
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, %.*s %s clamped to %" PRId32, node_.name.c_str(), int(what.size()),
                     what.data(), text.c_str(), value);
    return value;
  }
  std::optional<float> FloatOf(pugi::xml_node element, std::string_view child) {
    const auto text = ChildText(element, child);
    if (!text) return std::nullopt;
    const auto read = ReadDecimal(*text);
    if (!read) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, %.*s not a number, %s", node_.name.c_str(), int(child.size()), child.data(),
                     text->c_str());
      return std::nullopt;
    }
    return NarrowToFloat(*read);
  }
  // The definition holding the feature's default ("<name>Def" with a Value), or an empty node.
  pugi::xml_node DefaultElement() const { return index_.FirstWithValue(node_.name + std::string(xmlname::kDefSuffix)); }

 private:
  uint64_t AddressOf(std::string_view what, const std::string& text) const {
    const auto address = ReadAddress(text);
    if (!address)
      throw std::runtime_error(std::string(what) + " of " + node_.name + " is no address: \"" + text + "\"");
    return *address;
  }
  bool AddAddress(uint64_t add) {
    if (node_.address > std::numeric_limits<uint64_t>::max() - add) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, address overflow", node_.name.c_str());
      return false;
    }
    node_.address += add;
    return true;
  }

  TLNode& node_;
  const DefinitionIndex& index_;
};

void ReadKindValues(NodeValueReader& r, TLNode& node, pugi::xml_node element) {
  const pugi::xml_node def = r.DefaultElement();
  switch (node.kind) {
    case NodeKind::Integer: {
      auto& p = node.integer;
      p.value = r.Int32Of(element, xmlname::kValue).value_or(p.value);
      p.max = r.Int32Of(element, xmlname::kMax).value_or(p.max);
      p.min = r.Int32Of(element, xmlname::kMin).value_or(p.min);
      p.inc = r.Int32Of(element, xmlname::kInc).value_or(p.inc);
      if (def) p.def = r.Int32Of(def, xmlname::kValue).value_or(p.def);
      break;
    }
    case NodeKind::Float: {
      auto& p = node.floating;
      p.value = r.FloatOf(element, xmlname::kValue).value_or(p.value);
      p.max = r.FloatOf(element, xmlname::kMax).value_or(p.max);
      p.min = r.FloatOf(element, xmlname::kMin).value_or(p.min);
      if (def) p.def = r.FloatOf(def, xmlname::kValue).value_or(p.def);
      break;
    }
    case NodeKind::Command:
      node.command.commandValue = r.Int32Of(element, xmlname::kCommandValue).value_or(node.command.commandValue);
      break;
    case NodeKind::Boolean: {
      auto& p = node.boolean;
      if (const auto v = r.Int32Of(element, xmlname::kOnValue)) p.onValue = uint8_t(*v);
      if (const auto v = r.Int32Of(element, xmlname::kOffValue)) p.offValue = uint8_t(*v);
      if (def)
        if (const auto v = r.Int32Of(def, xmlname::kValue)) p.def = uint8_t(*v);
      break;
    }
    case NodeKind::Enumeration: {
      auto& p = node.enumeration;
      for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element || xmlname::kEnumEntry != c.name()) continue;
        const pugi::xml_attribute entryName = c.attribute("Name");
        const auto text = ChildText(c, xmlname::kValue);
        if (!entryName || !text) continue;
        const auto value = r.Int32OfText(xmlname::kEnumEntry, *text);
        if (!value) continue;
        p.entryNames.emplace_back(entryName.value());
        p.entryValues.push_back(*value);
      }
      if (p.entryValues.empty()) break;
      p.count = uint32_t(p.entryValues.size());
      p.def = p.entryValues.front();
      if (def) p.def = r.Int32Of(def, xmlname::kValue).value_or(p.def);
      p.value = r.Int32Of(element, xmlname::kValue).value_or(p.value);
      break;
    }
    case NodeKind::String:
      break;
  }
}

// A pValue target carries the feature's register: a definition with an
// Address or a pAddress of its own.
bool CarriesRegister(pugi::xml_node target) { return target && (target.child("Address") || target.child("pAddress")); }

bool ValidLength(uint32_t length) { return length == 1 || length == 2 || length == 4 || length == 8; }

}  // namespace

std::optional<TLNode> CheckNode(NodeKind kind, std::string_view name, pugi::xml_node element,
                                const DefinitionIndex& index) {
  TLNode node = StartNode(std::string(name), kind);
  NodeValueReader reader(node, index);
  if (!reader.ApplyRegister(element)) return std::nullopt;
  ReadKindValues(reader, node, element);
  if (const auto target = ChildText(element, xmlname::kPValue)) {
    const pugi::xml_node reg = index.First(*target);
    if (!CarriesRegister(reg)) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, pValue %s not usable", node.name.c_str(), target->c_str());
      return std::nullopt;
    }
    if (!reader.ApplyRegister(reg)) return std::nullopt;
  }
  if (kind == NodeKind::String && node.length == 0) {
    BCAM_LOG_DEBUG(kCheckNodeTag, "%s, zero length", node.name.c_str());
    return std::nullopt;
  }
  if (IsIntegral(kind)) {
    if (node.length == 0) node.length = 4;
    if (!ValidLength(node.length)) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, bad length", node.name.c_str());
      return std::nullopt;
    }
    if (kind == NodeKind::Enumeration && node.enumeration.count == 0) {
      BCAM_LOG_DEBUG(kCheckNodeTag, "%s, enum empty", node.name.c_str());
      return std::nullopt;
    }
  }
  return node;
}

}  // namespace bcam
