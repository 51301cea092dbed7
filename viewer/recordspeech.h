#pragma once
// TellCurrentRowOnFocus: when the view gets the keyboard focus, screen readers are told its
// current row and the row's place, once ("Heron, record 2 of 3"): a reader names the table
// on focus but not the row the arrow keys will move from. The view's long description is
// heard on its first focus only; it is dropped when the focus first leaves the view.
//
// noun names a row in the message ("record", "problem"); wholeRow reads every cell of the
// row instead of its first. The watcher is a child of the view.

class QAbstractItemView;
class QString;

void TellCurrentRowOnFocus(QAbstractItemView *view, const QString &noun, bool wholeRow);

// The message for the view's current row, or "" without one (for tests and the watcher).
QString CurrentRowMessage(const QAbstractItemView *view, const QString &noun, bool wholeRow);
