// TextEditDialog: the small dialog that asks for the text of a text shape
// (or of a text cell): a plain-text field without line wrap, Cancel and OK.
// OK accepts only a text that is not empty; an emptied text rejects, so
// the caller keeps what it had. Lives for one edit; GUI thread.
#pragma once

#include <QDialog>
#include <QString>

class QTextEdit;

class TextEditDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TextEditDialog(const QString& text, QWidget* parent = nullptr);
  QString getTextString() const;
  QTextEdit* textEdit = nullptr;

 public slots:
  void onAccept();
};
