// What the calibration edit and read dialogs share: their fields' group
// (the magnification, the resolution with its unit text) above their button
// row (a stretch, Cancel that rejects, OK that the dialog connects).
#pragma once

class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

// `okButton` is placed after a new Cancel button (not an auto-default one).
QHBoxLayout* CalibrationButtonRow(QDialog* dialog, QPushButton* okButton);

// Lays `dialog` out: the group of fields with `magnificationBox` in row 0 and
// `resolutionEdit` in row 1, the button row below. The grid returned takes a
// dialog's own rows from row 2.
QGridLayout* CalibrationFieldsLayout(QDialog* dialog, QComboBox* magnificationBox, QLineEdit* resolutionEdit,
                                     QPushButton* okButton);
