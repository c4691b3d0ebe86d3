// The device-description model: the features of a description that a
// feature-name table lists, one node each, read once and never changed.
//
// Built in one call from the description text. The XML reader expands no
// entity: a DOCTYPE and its declarations have no effect and nothing outside
// the text is ever fetched (only the five predefined entities and character
// references are decoded). Only definitions whose Name the table lists
// become nodes, and only when their element tag fits the listed kind; the
// first valid definition of a name wins.
//
// `status` is S_OK once the text was read and walked; E_FAIL when it is no
// XML (or is truncated), has no top-level "RegisterDescription" element, has
// an Address that is no number, or memory ran out; a model that failed has
// no nodes. The constructor never throws.
//
// Read-only after construction: any number of threads may read one model
// without locking. Node references and entry names live as long as the
// model; users share a model through a shared pointer. The table must
// outlive the model (the four tables live until the program ends).
//
// Log lines (debug or verbose): "TLXml: read xml ok", "TLXml: parse ok, <n>",
// "TLXml: ex = <what>"; "parse: type mismatch, <name>"; the "checkNode"
// lines of dropped or clamped values.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "brisomatcam.h"
#include "tl/description/node.h"
#include "tl/names/tables.h"

namespace bcam {

class TLXml {
 public:
  using NodeMap = std::map<std::string, TLNode, std::less<>>;

  TLXml(std::string_view text, const FeatureTable& table);
  virtual ~TLXml();
  TLXml(const TLXml&) = delete;
  TLXml& operator=(const TLXml&) = delete;

  HRESULT status() const { return status_; }
  const FeatureTable& table() const { return table_; }
  // The nodes in name order (byte-wise).
  const NodeMap& nodes() const { return nodes_; }
  size_t NodeCount() const { return nodes_.size(); }

  // The node of exactly that name (case-sensitive), or null.
  const TLNode* FindNode(std::string_view name) const;
  bool HasNode(std::string_view name) const { return FindNode(name) != nullptr; }
  // `name` when a node of exactly that name exists; else the first node, in
  // name order, whose name contains `name`; else none. The text lives in the model.
  std::optional<std::string_view> MatchNodeName(std::string_view name) const;

 protected:
  // For descriptions that add steps of their own after the walk.
  void SetStatus(HRESULT status) { status_ = status; }

 private:
  const FeatureTable& table_;
  HRESULT status_ = BRISOMATCAM_E_FAIL;
  NodeMap nodes_;
};

}  // namespace bcam
