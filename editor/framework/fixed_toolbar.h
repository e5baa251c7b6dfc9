#pragma once

#include <QToolBar>

namespace velmo {

// A toolbar of the main frame. Its buttons stay where they are: the user can move and hide the
// bar but never rearrange it.
class CFixedToolbar : public QToolBar {
  Q_OBJECT

 public:
  CFixedToolbar(const QString& title, QWidget* parent);
};

}  // namespace velmo
