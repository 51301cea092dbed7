#pragma once
// The row conditions in force on the section on show, as removable chips above the list,
// with how many records they (and the find text) leave: "N of M records".
//
// Each chip is a button that takes the keyboard focus (Tab); Delete, Backspace, Space or
// Enter on it, or a click, asks for its condition to be removed (removeRequested). A chip
// whose column the section lacks says so. Readers hear each chip as "Condition <text>"
// with how to remove it.
//
// The bar is a child of the frame it is shown in; the window's layout places it. It knows
// no model: the window hands it the conditions and the counts. Nothing here fails.

#include "engine/rowcondition.h"

#include <QWidget>
#include <vector>

class QHBoxLayout;
class QLabel;
class QToolButton;

class ConditionBar : public QWidget
{
    Q_OBJECT
public:
    explicit ConditionBar(QWidget *parent = nullptr);

    // The chips for conditions; missing[i] set when the section lacks condition i's column.
    void setConditions(const std::vector<Engine::RowCondition> &conditions,
                       const std::vector<bool> &missing);
    // "N of M records".
    void setCounts(int shown, int total);
    int chipCount() const { return static_cast<int>(m_chips.size()); }
    QToolButton *chip(int index) const { return m_chips.at(std::size_t(index)); }
    QString countText() const;

Q_SIGNALS:
    void removeRequested(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    QLabel *m_count;
    std::vector<QToolButton *> m_chips;
    std::vector<Engine::RowCondition> m_shown; // the conditions the chips show
    std::vector<bool> m_missing;
};
