/*
 * Builds a modal dialog from a bit mask and reports the choice as one of the same bits. The
 * constructor walks a fixed table to create the buttons, and each button ends the dialog with its
 * own bit as the result code. display() normally runs that modal loop, but asks the registered
 * MessageBoxAnswers instead when there is one. That object is found through a file-level pointer
 * which its constructor sets and its destructor clears.
 */
#include "base/message_box.h"

#include <array>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/map_loader.h"

namespace {
struct MessageButton {
  unsigned bit;
  const char* key;
};
// Left to right.
constexpr std::array<MessageButton, 8> kMessageButtons = {{
    {KjMessageBox::kYes, "ids_yes"},
    {KjMessageBox::kNo, "ids_no"},
    {KjMessageBox::kSave, "IDD_PROMTSAVE.yes"},
    {KjMessageBox::kDontSave, "IDD_PROMTSAVE.no"},
    {KjMessageBox::kContinue, "IDD_SFT.con"},
    {KjMessageBox::kCancel, "ids_cancel"},
    {KjMessageBox::kOk, "ids_ok"},
    {KjMessageBox::kRestart, "IDD_SFT.res"},
}};
constexpr int kMessageMinWidth = 320;

MessageBoxAnswers* g_messageAnswers = nullptr;
}  // namespace

KjMessageBox::KjMessageBox(QWidget* parent, const QString& text, unsigned buttons, unsigned defaultButton)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      text_(text),
      buttons_(buttons),
      defaultButton_(defaultButton) {
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("messageText"));
  // Plain text keeps characters such as '<' in a file name or error message from being read as
  // markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->setWordWrap(true);
  label->setMinimumWidth(kMessageMinWidth);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  for (const MessageButton& entry : kMessageButtons) {
    // The table's order decides the layout, not the bit values: 192 picks 64 and then 128, so
    // Cancel stands left of OK.
    if (!(buttons & entry.bit)) continue;
    auto* push = new QPushButton(MapLoader::value(entry.key), this);
    push->setProperty("messageBit", entry.bit);
    const bool isDefault = entry.bit == defaultButton;
    // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would
    // then take Enter from the chosen default.
    push->setAutoDefault(isDefault);
    push->setDefault(isDefault);
    const unsigned bit = entry.bit;
    connect(push, &QPushButton::clicked, this, [this, bit] { done(int(bit)); });
    row->addWidget(push);
    shown_.append(push);
  }
  layout->addLayout(row);
}

QList<unsigned> KjMessageBox::buttonOrder() const {
  QList<unsigned> bits;
  for (const QPushButton* push : shown_) bits.append(push->property("messageBit").toUInt());
  return bits;
}

QPushButton* KjMessageBox::button(unsigned bit) const {
  for (QPushButton* push : shown_) {
    if (push->property("messageBit").toUInt() == bit) return push;
  }
  // Null means that the box was built without this bit.
  return nullptr;
}

unsigned KjMessageBox::display() {
  if (MessageBoxAnswers* answers = MessageBoxAnswers::current()) {
    return answers->answer({text_, buttons_, defaultButton_});
  }
  // A button ends the loop with its bit; closing the box (Escape, the
  // window's close button) ends it with 0, which no button has.
  const int result = exec();
  return result > 0 ? unsigned(result) : unsigned(kCancel);
}

MessageBoxAnswers::MessageBoxAnswers(QList<unsigned> answers) : answers_(std::move(answers)) {
  g_messageAnswers = this;
}

MessageBoxAnswers::~MessageBoxAnswers() {
  // Only the registered instance clears the pointer, so destroying an older one does not
  // unregister a newer one.
  if (g_messageAnswers == this) g_messageAnswers = nullptr;
}

MessageBoxAnswers* MessageBoxAnswers::current() { return g_messageAnswers; }

unsigned MessageBoxAnswers::answer(const Question& question) {
  // Recorded before the queue is looked at, so asked() also holds the questions answered by their
  // default button.
  asked_.append(question);
  if (answers_.isEmpty()) return question.defaultButton;
  return answers_.takeFirst();
}
