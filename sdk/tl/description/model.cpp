/*
 * Builds the node map of a description inside the constructor and answers lookups from it
 * afterwards. The text is parsed by pugixml, its definitions are indexed, and BuildNodes filters
 * them by table, tag and CheckNode. The status starts as E_FAIL and turns to S_OK only as the last
 * step, so an early return needs no status of its own.
 */
#include "tl/description/model.h"

#include <pugixml.hpp>

#include <exception>
#include <string>

#include "foundation/log/log.h"
#include "tl/description/check_node.h"
#include "tl/description/definitions.h"
#include "tl/names/element_names.h"

namespace bcam {
namespace {

constexpr const char* kTLXmlTag = "TLXml";

// Character data, CDATA sections, the predefined entities and character
// references, line ends made "\n"; no DOCTYPE processing, so no entity
// declaration is ever expanded and no external one fetched.
constexpr unsigned kDescriptionParseFlags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol;

void BuildNodes(const DefinitionIndex& index, const FeatureTable& table, TLXml::NodeMap& nodes) {
  for (const pugi::xml_node element : index.Outermost()) {
    const pugi::xml_attribute nameAttribute = element.attribute("Name");
    if (!nameAttribute) continue;
    const std::string_view name = nameAttribute.value();
    const auto kind = FeatureKind(table, name);
    if (!kind) continue;
    if (!TagDescribes(element.name(), *kind)) {
      BCAM_LOG_DEBUG("parse", "type mismatch, %s", nameAttribute.value());
      continue;
    }
    // Only accepted nodes are in the map, so a definition that failed the tag test or CheckNode
    // does not block a later one of the same name.
    if (nodes.find(name) != nodes.end()) continue;  // the first valid definition stays
    // The key is copied from the node's name before the node itself is moved, because a pair
    // builds its first member first.
    if (auto node = CheckNode(*kind, name, element, index)) nodes.emplace(node->name, std::move(*node));
  }
}

}  // namespace

TLXml::TLXml(std::string_view text, const FeatureTable& table) : table_(table) {
  try {
    pugi::xml_document document;
    // load_buffer parses a copy and takes the length, so `text` needs no closing zero and may go
    // away after construction.
    const pugi::xml_parse_result read =
        document.load_buffer(text.data(), text.size(), kDescriptionParseFlags, pugi::encoding_auto);
    if (!read) {
      BCAM_LOG_DEBUG(kTLXmlTag, "ex = %s at offset %lld", read.description(), static_cast<long long>(read.offset));
      return;
    }
    BCAM_LOG_DEBUG(kTLXmlTag, "read xml ok");
    const pugi::xml_node registers = document.child(xmlname::kRegisterDescription.data());
    if (!registers) return;
    // The index works on handles into `document`, which is declared earlier and so outlives it.
    const DefinitionIndex index(registers);
    BuildNodes(index, table_, nodes_);
    BCAM_LOG_DEBUG(kTLXmlTag, "parse ok, %u", unsigned(nodes_.size()));
    status_ = BRISOMATCAM_S_OK;
  } catch (const std::exception& e) {
    BCAM_LOG_DEBUG(kTLXmlTag, "ex = %s", e.what());
    // Drops the nodes built before the exception, so a failed model is empty and not half filled.
    nodes_.clear();
    status_ = BRISOMATCAM_E_FAIL;
  } catch (...) {
    BCAM_LOG_DEBUG(kTLXmlTag, "ex = unknown");
    nodes_.clear();
    status_ = BRISOMATCAM_E_FAIL;
  }
}

TLXml::~TLXml() = default;

const TLNode* TLXml::FindNode(std::string_view name) const {
  const auto it = nodes_.find(name);
  return it == nodes_.end() ? nullptr : &it->second;
}

// The exact lookup goes first because a containing name may sort earlier: "Gain" finds "Gain" even
// when "AnalogGain" exists. An empty `name` is contained in every key and so gives the first node.
std::optional<std::string_view> TLXml::MatchNodeName(std::string_view name) const {
  if (const auto it = nodes_.find(name); it != nodes_.end()) return std::string_view(it->first);
  for (const auto& [key, node] : nodes_)
    if (key.find(name) != std::string::npos) return std::string_view(key);
  return std::nullopt;
}

}  // namespace bcam
