/*
 * Lays out a group box holding the plain-text field above a row with Cancel and OK. Cancel rejects
 * directly, while OK goes through onAccept, which looks at the text first and then accepts or
 * rejects.
 */
#include "measure/dialogs/text_edit_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "base/map_loader.h"

namespace {
constexpr int kTextFieldMaxHeight = 80;
constexpr int kTextFieldMinWidth = 120;
}  // namespace

TextEditDialog::TextEditDialog(const QString& text, QWidget* parent) : QDialog(parent) {
  setWindowTitle(MapLoader::value("ids_text"));
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
                 ~(Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
  auto* group = new QGroupBox(this);
  auto* groupLayout = new QVBoxLayout(group);
  textEdit = new QTextEdit(group);
  textEdit->setMaximumHeight(kTextFieldMaxHeight);
  textEdit->setMinimumWidth(kTextFieldMinWidth);
  textEdit->setLineWrapMode(QTextEdit::NoWrap);
  textEdit->setAcceptRichText(false);
  textEdit->setPlainText(text);
  groupLayout->addWidget(textEdit);

  auto* cancel = new QPushButton(MapLoader::value("ids_cancel"), this);
  // Push buttons in a dialog are auto-default and Cancel is created first, so without this Enter
  // could press Cancel instead of OK.
  cancel->setAutoDefault(false);
  auto* ok = new QPushButton(MapLoader::value("ids_ok"), this);
  connect(cancel, &QPushButton::released, this, &QDialog::reject);
  connect(ok, &QPushButton::released, this, &TextEditDialog::onAccept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(cancel);
  buttons->addWidget(ok);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // The size hint comes from the finished layout, so this has to follow the last widget added.
  setFixedSize(sizeHint());
  textEdit->setFocus();
}

QString TextEditDialog::getTextString() const { return textEdit->toPlainText(); }

void TextEditDialog::onAccept() {
  // Only a text of length zero rejects; a single space or line break is accepted.
  if (getTextString().isEmpty())
    reject();
  else
    accept();
}
