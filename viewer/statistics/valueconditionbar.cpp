/*
 * Builds the bar that states the value condition on the list: a label that takes all spare width,
 * and a button whose click is passed on as removeRequested. The bar starts hidden; showCondition
 * fills the label, copies its text into the bar's accessible name and shows the bar.
 */
#include "viewer/statistics/valueconditionbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

ValueConditionBar::ValueConditionBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("valueConditionBar"));
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("conditionText"));
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_label, 1);
    m_remove = new QPushButton(QStringLiteral("Show &all rows"), this);
    m_remove->setObjectName(QStringLiteral("removeCondition"));
    m_remove->setAccessibleDescription(QStringLiteral("Removes the value condition"));
    layout->addWidget(m_remove);
    connect(m_remove, &QPushButton::clicked, this, [this] { Q_EMIT removeRequested(); });
    // Hidden until the first showCondition, so an empty bar takes no room.
    hide();
}

void ValueConditionBar::showCondition(const QString &column, const QString &value)
{
    // An empty value reads as (none) and any other is quoted, e.g. column Class and value Escort
    // give: Only rows whose Class is "Escort".
    m_label->setText(QStringLiteral("Only rows whose %1 is %2")
                         .arg(column, value.isEmpty() ? QStringLiteral("(none)")
                                                      : QStringLiteral("\"%1\"").arg(value)));
    // The accessible name follows the label, so a screen reader names the bar by the condition it
    // states.
    setAccessibleName(m_label->text());
    show();
}

QString ValueConditionBar::text() const
{
    return m_label->text();
}
