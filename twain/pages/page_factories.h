// The pages of the panel as data: each row makes one page and names its
// section, in the order the acquisition window adds them.
#pragma once

#include <memory>
#include <span>

#include "pages/base_page.h"

namespace bcam::twain {

struct PageFactory {
  const wchar_t* title;  // English; translated when the section is added
  const wchar_t* idd;    // the section's identity and the stem of its settings
  std::unique_ptr<PageBase> (*make)(CDevice* device);
  bool first;  // present and expanded without reading the settings
};

std::span<const PageFactory> PageFactories();

}  // namespace bcam::twain
