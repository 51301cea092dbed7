#pragma once
// ValueConditionBar: the value condition above the list ("Only rows whose Class is Escort"),
// with a button that removes it. Hidden while there is none. The window places it and
// tells the list's model; the bar only shows the condition and says when it is removed.

#include <QWidget>

class QLabel;
class QPushButton;

class ValueConditionBar : public QWidget
{
    Q_OBJECT
public:
    explicit ValueConditionBar(QWidget *parent = nullptr);

    // Shows the condition that column (its title) holds value ("" shows as "(none)").
    void showCondition(const QString &column, const QString &value);
    QString text() const;
    QPushButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

private:
    QLabel *m_label = nullptr;
    QPushButton *m_remove = nullptr;
};
