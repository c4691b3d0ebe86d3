// The grabber devices the Windows test registers in its prefix's device
// tables, and the names Wine gives their device files (the interface path
// after "\\?\", in lower case): shared by the guest and its native host.
#pragma once

namespace bcam::pcietest {

// Instance-id tails: the channel under test, and two whose channel ids are
// 62 and 63 characters long.
inline constexpr const char* kGrabberTails[] = {"4&1a2b3c4d&0&0010", "5&0123456789abcdef0123456789abcdef012345",
                                                "5&0123456789abcdef0123456789abcdef0123456"};
inline constexpr char kGrabberInstancePrefix[] = "PCI\\VEN_1234&DEV_ABCD&SUBSYS_00001234&REV_01\\";
inline constexpr char kGrabberFilePrefix[] = "pci#ven_1234&dev_abcd&subsys_00001234&rev_01#";
inline constexpr char kGrabberFileSuffix[] = "#{a8af2540-e35c-458a-b92c-7236b55ec8d9}";

}  // namespace bcam::pcietest
