// What this build of the application is: the organisation and product names
// under which its settings live, and which camera kinds it offers.
#pragma once

// The product name: the application's name and the settings file's name.
inline constexpr const char kAppProductName[] = "brisomatlite";

// The organisation name of the settings: the build's value (BRISOMATLITE_ORG_NAME,
// default "Brisomat") until SetAppOrgName names another.
const char* get__APP_ORG_NAME();
// Replaces the organisation name for the rest of the process (an OEM build's
// tests set theirs); a null or empty name restores the build's value.
void SetAppOrgName(const char* name);

// UVC cameras and network cameras are offered by this build.
bool get__SUPPORT_SCAM();
bool get__SUPPORT_NAM();
