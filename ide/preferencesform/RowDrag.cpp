/*
 * Filters the grid viewport's mouse events so the left button drags a row. A press records the row
 * in m_from. Moves select the row under the pointer. A release calls `moved(from, to)` only when
 * the two rows differ. Being the grid's QObject child, the filter is owned by the grid.
 */
#include "RowDrag.h"

#include <QMouseEvent>
#include <QTableWidget>

TRowDrag::TRowDrag(QTableWidget* grid, std::function<void(int from, int to)> moved)
    : QObject(grid), m_grid(grid), m_moved(std::move(moved)) {
  grid->viewport()->installEventFilter(this);
}

bool TRowDrag::eventFilter(QObject* watched, QEvent* event) {
  const auto* mouse = dynamic_cast<QMouseEvent*>(event);
  if (mouse == nullptr) return QObject::eventFilter(watched, event);
  const int y = mouse->position().toPoint().y();
  int row = m_grid->rowAt(y);
  // Below the last row counts as the last row; an empty grid still gives -1, so no move is
  // reported.
  if (row < 0 && y >= 0) row = m_grid->rowCount() - 1;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() != Qt::LeftButton) break;
      m_from = m_grid->rowAt(y);
      if (m_from >= 0) m_grid->selectRow(m_from);
      return true;
    case QEvent::MouseMove:
      if (m_from >= 0 && (mouse->buttons() & Qt::LeftButton) && row >= 0) m_grid->selectRow(row);
      return true;
    case QEvent::MouseButtonRelease: {
      if (mouse->button() != Qt::LeftButton || m_from < 0) break;
      const int from = m_from;
      m_from = -1;
      if (row >= 0 && row != from) m_moved(from, row);
      return true;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}
