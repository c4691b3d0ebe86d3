// The "Name" dialog of the preset pages: one edit for a preset's name, given
// text shown at the start, the result written back on "OK" (at most 127
// characters: the record's name field). The data source's form trims white
// space at both ends and keeps "OK" disabled while nothing is left; the
// filter's form takes the text as typed and stays open on an empty edit.
#pragma once

#include <span>

#include "ui/window.h"

namespace bcam::winshared {

struct PresetNameForm {
  int edit;      // the edit control's id
  bool trimmed;  // trim, and enable "OK" only for a name
};

class PresetNameDialog : public DialogImpl<PresetNameDialog> {
 public:
  // `name` (`capacity` units, at least 128) gives the first text and takes the result.
  PresetNameDialog(const PresetNameForm& form, LANGID langId, wchar_t* name, size_t capacity)
      : form_(form), langId_(langId), name_(name), capacity_(capacity) {}
  static std::span<const MessageEntry<PresetNameDialog>> Messages();

 private:
  LRESULT OnInit(UINT, WPARAM, LPARAM, bool&);
  LRESULT OnCommand(UINT, WPARAM, LPARAM, bool&);
  // The edit's text as the dialog takes it.
  std::wstring Taken() const;

  PresetNameForm form_;
  LANGID langId_;
  wchar_t* name_;
  size_t capacity_;
};

}  // namespace bcam::winshared
