#pragma once
// How the user arranged a section's list: its row conditions, the columns hidden and the
// order of the columns, kept by column title so that they still fit after a reload that
// added, removed or moved a column. The window keeps one per section caption while a file
// is open.
//
// Knows no widgets; plain values. Nothing throws apart from std::bad_alloc.

#include "engine/rowcondition.h"

#include <QString>
#include <QStringList>
#include <vector>

struct SectionArrangement
{
    std::vector<Engine::RowCondition> conditions;
    QStringList hidden; // titles of the hidden columns
    QStringList order;  // titles in the order the user put them; others keep their place after

    bool isEmpty() const { return conditions.empty() && hidden.isEmpty() && order.isEmpty(); }
};

// The columns of a list titled titles (logical order, column 0 the names) in the order
// they are shown: first the titles of arrangement.order that the list has, in that order,
// then the others in the list's order. Hidden columns are included; the first column of a
// title counts for the title.
std::vector<int> VisualOrder(const QStringList &titles, const SectionArrangement &arrangement);

// Whether the column titled title is hidden. The names column is never hidden.
bool IsHidden(const SectionArrangement &arrangement, int column, const QString &title);

// The columns shown, in their visual order (what copying and exporting write).
std::vector<int> ShownColumns(const QStringList &titles, const SectionArrangement &arrangement);
