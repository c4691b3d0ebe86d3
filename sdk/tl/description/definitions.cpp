#include "tl/description/definitions.h"

#include <utility>

#include "tl/names/element_names.h"

namespace bcam {
namespace {

constexpr uint8_t KindBit(NodeKind kind) { return uint8_t(1u << unsigned(kind)); }

// The node-definition tags and the kinds each may describe.
struct DefinitionTagRow {
  std::string_view tag;
  uint8_t kinds;
};
constexpr DefinitionTagRow kDefinitionTags[] = {
    {"Integer", KindBit(NodeKind::Integer) | KindBit(NodeKind::Boolean)},
    {"IntReg", KindBit(NodeKind::Integer)},
    {"Enumeration", KindBit(NodeKind::Enumeration) | KindBit(NodeKind::Boolean)},
    {"StringReg", KindBit(NodeKind::String)},
    {"String", KindBit(NodeKind::String)},
    {"Command", KindBit(NodeKind::Command)},
    {"Boolean", KindBit(NodeKind::Boolean)},
    {"Float", KindBit(NodeKind::Float)},
    {"FloatReg", KindBit(NodeKind::Float)},
};

const DefinitionTagRow* DefinitionTagOf(std::string_view tag) {
  for (const DefinitionTagRow& row : kDefinitionTags)
    if (row.tag == tag) return &row;
  return nullptr;
}

bool HasValueChild(pugi::xml_node element) {
  for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_element && xmlname::kValue == c.name()) return true;
  return false;
}

}  // namespace

bool IsDefinitionTag(std::string_view tag) { return DefinitionTagOf(tag) != nullptr; }

bool TagDescribes(std::string_view tag, NodeKind kind) {
  const DefinitionTagRow* row = DefinitionTagOf(tag);
  return row != nullptr && (row->kinds & KindBit(kind)) != 0;
}

DefinitionIndex::DefinitionIndex(pugi::xml_node registerDescription) {
  // One entry per open level: the next element to visit at that level and
  // whether the level lies inside a definition.
  std::vector<std::pair<pugi::xml_node, bool>> levels;
  levels.emplace_back(registerDescription.first_child(), false);
  while (!levels.empty()) {
    const pugi::xml_node node = levels.back().first;
    if (!node) {
      levels.pop_back();
      continue;
    }
    const bool inside = levels.back().second;
    levels.back().first = node.next_sibling();
    if (node.type() != pugi::node_element) continue;
    const bool definition = IsDefinitionTag(node.name());
    if (definition) {
      if (!inside) outermost_.push_back(node);
      const pugi::xml_attribute name = node.attribute("Name");
      if (name) {
        const std::string_view key = name.value();
        first_.emplace(key, node);
        if (HasValueChild(node)) firstWithValue_.emplace(key, node);
      }
    }
    if (node.first_child()) levels.emplace_back(node.first_child(), inside || definition);
  }
}

pugi::xml_node DefinitionIndex::First(std::string_view name) const {
  const auto it = first_.find(name);
  return it == first_.end() ? pugi::xml_node() : it->second;
}

pugi::xml_node DefinitionIndex::FirstWithValue(std::string_view name) const {
  const auto it = firstWithValue_.find(name);
  return it == firstWithValue_.end() ? pugi::xml_node() : it->second;
}

}  // namespace bcam
