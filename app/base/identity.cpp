/*
 * Supplies the build's identity, with the organisation name kept in one string that can be
 * replaced at run time.
 */
#include "base/identity.h"

#include <string>

#ifndef BRISOMATLITE_ORG_NAME
#define BRISOMATLITE_ORG_NAME "Brisomat"
#endif

namespace {
std::string& IdentityOrgName() {
  static std::string name = BRISOMATLITE_ORG_NAME;
  return name;
}
}  // namespace

// The pointer leads into the stored string, so it must not be kept across a call of SetAppOrgName.
const char* get__APP_ORG_NAME() { return IdentityOrgName().c_str(); }

void SetAppOrgName(const char* name) { IdentityOrgName() = (name && *name) ? name : BRISOMATLITE_ORG_NAME; }

bool get__SUPPORT_SCAM() { return true; }
bool get__SUPPORT_NAM() { return true; }
