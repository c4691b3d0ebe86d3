// KjPanel: the base of the control panels. A panel is shown in one of two
// ways: in the side dock, wide (normal mode), or in the main window's compact
// dock bar, narrow and always expanded (compact mode). The dock bar makes a
// panel's entry from its icon and its translated title.
#pragma once

#include <QString>
#include <QWidget>

class KjPanel : public QWidget {
  Q_OBJECT

 public:
  explicit KjPanel(QWidget* parent = nullptr);

  const QString& iconPath() const { return iconPath_; }
  const QString& title() const { return title_; }
  bool isCompact() const { return compact_; }

  // Enters compact mode (true) or normal mode (false).
  virtual void reset(bool compact);
  // Toggles between compact and normal mode.
  virtual void switchNavBar();

 protected:
  void setIconPath(const QString& path) { iconPath_ = path; }
  void setTitle(const QString& title) { title_ = title; }

 private:
  QString iconPath_;
  QString title_;
  bool compact_ = false;
};
