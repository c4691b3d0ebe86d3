// The application's message box: a modal question or notice with buttons
// chosen by bits, and the seam through which tests answer it.
//
// Buttons, in this order, one per bit set in `buttons`:
//   2 "ids_yes", 1 "ids_no", 8 "IDD_PROMTSAVE.yes", 4 "IDD_PROMTSAVE.no",
//   16 "IDD_SFT.con", 64 "ids_cancel", 128 "ids_ok", 32 "IDD_SFT.res".
// OK alone (128, default 128) informs; OK with Cancel (192, default 128) asks.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;

class KjMessageBox : public QDialog {
  Q_OBJECT

 public:
  enum : unsigned {
    kNo = 1,
    kYes = 2,
    kDontSave = 4,
    kSave = 8,
    kContinue = 16,
    kRestart = 32,
    kCancel = 64,
    kOk = 128,
  };

  // Titled with the application's name; no maximise or context-help
  // button; `text` shown as plain text, word-wrapped, at least 320 pixels
  // wide; the button of bit `defaultButton` is the default (Enter).
  KjMessageBox(QWidget* parent, const QString& text, unsigned buttons, unsigned defaultButton);

  // Runs the box modally and returns the bit of the button pressed, or 64
  // (Cancel) when the box was closed without one. While a MessageBoxAnswers
  // exists the box is not shown: that seam answers.
  unsigned display();

  QString text() const { return text_; }
  // The buttons as shown, left to right: their bits.
  QList<unsigned> buttonOrder() const;
  QPushButton* button(unsigned bit) const;

 private:
  QString text_;
  unsigned buttons_;
  unsigned defaultButton_;
  QList<QPushButton*> shown_;
};

// Test seam: while one exists, KjMessageBox::display() records the question
// and returns the next queued answer (the box's default button when none is
// left) instead of running a modal loop. One at a time; GUI thread only.
class MessageBoxAnswers {
 public:
  struct Question {
    QString text;
    unsigned buttons;
    unsigned defaultButton;
  };

  explicit MessageBoxAnswers(QList<unsigned> answers = {});
  ~MessageBoxAnswers();
  MessageBoxAnswers(const MessageBoxAnswers&) = delete;
  MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

  const QList<Question>& asked() const { return asked_; }

  static MessageBoxAnswers* current();
  unsigned answer(const Question& question);

 private:
  QList<unsigned> answers_;
  QList<Question> asked_;
};
