#pragma once
// Dragging a grid's rows to reorder them: press picks a row up, moving highlights the row
// under the pointer, release drops it there (below the last row counts as the last row).

#include <QObject>

#include <functional>

class QTableWidget;

class TRowDrag : public QObject {
 public:
  TRowDrag(QTableWidget* grid, std::function<void(int from, int to)> moved);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTableWidget* m_grid;
  std::function<void(int, int)> m_moved;
  int m_from = -1;
};
