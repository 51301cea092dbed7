/*
 * Speaks a view's current row when the view gains the keyboard focus. An event filter parented to
 * the view defers the message to the next turn of the event loop. It builds the message with
 * CurrentRowMessage from each cell's accessible text, or else its trimmed shown text, and hands it
 * to Announce. The first focus-out clears the view's accessible description.
 */
#include "viewer/recordspeech.h"

#include "viewer/announcer.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QStringList>
#include <QTimer>

namespace {

// A cell's accessible text is preferred; a cell without one falls back to its shown text, trimmed
// of surrounding spaces.
QString CellReading(const QModelIndex &index)
{
    QString text = index.data(Qt::AccessibleTextRole).toString();
    if (text.isEmpty()) {
        text = index.data(Qt::DisplayRole).toString().trimmed();
    }
    return text;
}

class RowOnFocus : public QObject
{
public:
    RowOnFocus(QAbstractItemView *view, QString noun, bool wholeRow)
        : QObject(view), m_view(view), m_noun(std::move(noun)), m_wholeRow(wholeRow)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view) {
            return false;
        }
        // Focus that comes back because a popup grabbed or released it is not announced again.
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
            // After the reader has heard the focus move to the view.
            QTimer::singleShot(0, this, [this] {
                // The view may have lost the focus again before the deferred call runs; then
                // nothing is said.
                if (m_view->hasFocus()) {
                    Announce(m_view, CurrentRowMessage(m_view, m_noun, m_wholeRow));
                }
            });
        } else if (event->type() == QEvent::FocusOut && !m_descriptionDropped) {
            // Only the first focus-out clears the description, so a description set on the view
            // afterwards stays.
            m_descriptionDropped = true;
            m_view->setAccessibleDescription(QString());
        }
        // Returning false lets the view handle every event as it would without the filter.
        return false;
    }

private:
    QAbstractItemView *m_view;
    QString m_noun;
    bool m_wholeRow;
    bool m_descriptionDropped = false;
};

} // namespace

QString CurrentRowMessage(const QAbstractItemView *view, const QString &noun, bool wholeRow)
{
    const QAbstractItemModel *model = view->model();
    const QModelIndex current = view->currentIndex();
    if (model == nullptr || !current.isValid()) {
        return {};
    }
    QStringList cells;
    // With wholeRow false only column 0 is read; for the second of three rows reading Heron with
    // noun record the result is "Heron, record 2 of 3".
    const int columns = wholeRow ? model->columnCount(current.parent()) : 1;
    for (int column = 0; column < columns; ++column) {
        cells.append(CellReading(model->index(current.row(), column, current.parent())));
    }
    return QStringLiteral("%1, %2 %3 of %4")
        .arg(cells.join(QStringLiteral(", ")), noun)
        .arg(current.row() + 1)
        .arg(model->rowCount(current.parent()));
}

void TellCurrentRowOnFocus(QAbstractItemView *view, const QString &noun, bool wholeRow)
{
    // The watcher is owned by the view through its QObject parent and goes with it, so the pointer
    // is not kept.
    new RowOnFocus(view, noun, wholeRow);
}
