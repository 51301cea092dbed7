#pragma once
// The questions the arranging commands ask: the sort (column, direction, by value, a second
// key), the row conditions to add (an expression), and which columns to show in which
// order. Each is a modal dialog run by a plain function, so that the commands can take a
// replacement in tests.

#include "engine/sortorder.h"

#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

// Asks how to sort a list of the columns titles (logical order); current preselects the
// first key. The keys chosen (one or two), or nullopt when cancelled.
std::optional<std::vector<Engine::SortKeySpec>>
AskSortKeys(QWidget *parent, const QStringList &titles,
            const std::vector<Engine::SortKeySpec> &current);

// Asks for row conditions, the field holding start; the text typed, or nullopt when
// cancelled. error, when not empty, is shown above the field (the last attempt was
// refused).
std::optional<QString> AskConditions(QWidget *parent, const QString &start, const QString &error);

struct ColumnChoice
{
    QStringList order;  // every title, in the order chosen
    QStringList hidden; // the titles unchecked
};
// Asks which columns to show and in which order: titles in their shown order, hidden those
// unchecked at the start. The names column is always shown. nullopt when cancelled.
std::optional<ColumnChoice> AskColumns(QWidget *parent, const QStringList &titles,
                                       const QStringList &hidden);
