// The node definitions of a description: the nine element tags that define
// a feature, which kinds each may stand for, and the index of every
// definition under the RegisterDescription element by its Name.
//
// The index is built by one walk of the subtree in document order, with an
// explicit stack (nesting depth costs memory, not call stack). It answers
// the look-ups of pValue, pAddress and the "Def" defaults with map searches:
// the first definition of a name anywhere in the subtree, and the first one
// that has a "Value" child.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tl/names/node_kind.h"

namespace bcam {

// True when `tag` is one of the nine node-definition tags.
bool IsDefinitionTag(std::string_view tag);
// True when an element of `tag` may describe a feature of `kind`: String by
// "StringReg" or "String"; Integer by "Integer" or "IntReg"; Float by
// "Float" or "FloatReg"; Command by "Command"; Enumeration by "Enumeration";
// Boolean by "Boolean", "Integer" or "Enumeration".
bool TagDescribes(std::string_view tag, NodeKind kind);

class DefinitionIndex {
 public:
  // Walks the subtree below `registerDescription`.
  explicit DefinitionIndex(pugi::xml_node registerDescription);

  // The first definition element of that Name, or an empty node.
  pugi::xml_node First(std::string_view name) const;
  // The first definition element of that Name with a "Value" child, or an
  // empty node.
  pugi::xml_node FirstWithValue(std::string_view name) const;
  // The definitions that are not inside another definition, in document
  // order: the candidates for the model's nodes.
  const std::vector<pugi::xml_node>& Outermost() const { return outermost_; }

 private:
  // Keys point into the document, which outlives the index.
  std::unordered_map<std::string_view, pugi::xml_node> first_;
  std::unordered_map<std::string_view, pugi::xml_node> firstWithValue_;
  std::vector<pugi::xml_node> outermost_;
};

}  // namespace bcam
