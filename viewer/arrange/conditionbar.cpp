/*
 * Shows a section's row conditions as a row of removable chips followed by a record count.
 * setConditions rebuilds the chips when the conditions or their missing flags change. Each chip
 * reports its own index through removeRequested, when clicked or when given Delete or Backspace
 * through eventFilter. The bar removes nothing itself and waits for the caller to pass the new
 * list.
 */
#include "viewer/arrange/conditionbar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

ConditionBar::ConditionBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConditionBar"));
    setAccessibleName(QStringLiteral("Row conditions"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(4, 2, 4, 2);
    m_layout->setSpacing(4);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("ConditionCount"));
    // The stretch keeps the count at the right end; chips are inserted ahead of it.
    m_layout->addStretch(1);
    m_layout->addWidget(m_count);
}

void ConditionBar::setConditions(const std::vector<Engine::RowCondition> &conditions,
                                 const std::vector<bool> &missing)
{
    // An unchanged list is left as it is, so focus on a chip survives a reapply.
    if (conditions == m_shown && missing == m_missing && m_chips.size() == conditions.size())
        return; // the chips (and the focus on one) stay
    m_shown = conditions;
    m_missing = missing;
    // Chips go later: one of them may be the sender of the request being handled.
    for (QToolButton *chip : m_chips) {
        chip->hide();
        chip->removeEventFilter(this);
        m_layout->removeWidget(chip);
        chip->deleteLater();
    }
    m_chips.clear();
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        // missing may be shorter than conditions; a condition with no flag counts as present.
        const bool lacks = i < missing.size() && missing[i];
        auto *chip = new QToolButton(this);
        chip->setObjectName(QStringLiteral("ConditionChip%1").arg(i));
        const QString text = conditions[i].text();
        chip->setText(lacks ? QStringLiteral("%1 (no such column) \u2715").arg(text)
                            : QStringLiteral("%1 \u2715").arg(text));
        chip->setFocusPolicy(Qt::StrongFocus);
        chip->setAutoRaise(false);
        chip->setToolTip(QStringLiteral("Remove this condition"));
        chip->setAccessibleName(lacks ? QStringLiteral("Condition %1, no such column in this "
                                                       "section")
                                            .arg(text)
                                      : QStringLiteral("Condition %1").arg(text));
        chip->setAccessibleDescription(QStringLiteral("Delete or Space removes the condition"));
        chip->installEventFilter(this);
        // The index is fixed when the chip is made, which holds because any change of the list
        // rebuilds every chip.
        const int index = static_cast<int>(i);
        connect(chip, &QToolButton::clicked, this,
                [this, index] { Q_EMIT removeRequested(index); });
        m_layout->insertWidget(static_cast<int>(i), chip);
        m_chips.push_back(chip);
    }
}

void ConditionBar::setCounts(int shown, int total)
{
    // setCounts(12, 40) shows "12 of 40 records".
    m_count->setText(QStringLiteral("%1 of %2 records").arg(shown).arg(total));
    m_count->setAccessibleName(m_count->text());
}

QString ConditionBar::countText() const
{
    return m_count->text();
}

bool ConditionBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Delete and Backspace on a chip request its removal and are consumed; Space works through
        // the button's own click, and other keys go on to QWidget's handling.
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            for (std::size_t i = 0; i < m_chips.size(); ++i) {
                if (m_chips[i] == watched) {
                    Q_EMIT removeRequested(static_cast<int>(i));
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
