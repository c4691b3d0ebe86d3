// What the calibration edit and read dialogs share: their button row (a
// stretch, Cancel that rejects, OK that the dialog connects).
#pragma once

class QDialog;
class QHBoxLayout;
class QPushButton;

// `okButton` is placed after a new Cancel button (not an auto-default one).
QHBoxLayout* CalibrationButtonRow(QDialog* dialog, QPushButton* okButton);
