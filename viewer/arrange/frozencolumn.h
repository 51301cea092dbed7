#pragma once
// The Name column kept at the left of the list while the other columns scroll: a second
// view of the same model and selection laid over the list's left edge, showing column 0
// only, scrolled with the list.
//
// A child of the list it covers, created hidden; setFrozen(true) shows it and keeps the
// names column first. It never takes the keyboard focus, so keys, selection and what
// readers read stay with the list. Nothing here fails.

#include <QObject>

class QTableView;

class FrozenColumn : public QObject
{
    Q_OBJECT
public:
    explicit FrozenColumn(QTableView *list);

    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen);
    QTableView *view() const { return m_view; }
    // Places the cover again (after the list's geometry, columns or model changed).
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncColumns();

    QTableView *m_list;
    QTableView *m_view;
    bool m_frozen = false;
};
