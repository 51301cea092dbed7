/*
 * Builds and runs the three modal questions the arranging commands ask. Each is a local QDialog
 * whose widgets are its children and go with it when the function returns. The sort dialog has two
 * rows of column, direction and by-value fields made by addKeyFields; keyOf and showKey convert
 * between a row and a SortKeySpec, with an offset of 1 on the second row because its list starts
 * with "(none)". The conditions dialog returns the raw text typed and leaves parsing to the
 * caller, and the columns dialog returns every title in its new order plus the unchecked ones.
 * Each returns nullopt when the dialog is not accepted.
 */
#include "viewer/arrange/arrangedialogs.h"

#include "viewer/announcer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using Engine::SortKeySpec;

namespace {

// One key's choices: the column, the direction, by value.
struct KeyFields
{
    QComboBox *column;
    QComboBox *direction;
    QCheckBox *byValue;
};

// Adds one labelled row of column box, direction box and by-value check box to form, all owned by
// dialog; name prefixes their object names, so "First" gives FirstColumn, FirstDirection and
// FirstByValue.
KeyFields addKeyFields(QDialog &dialog, QFormLayout *form, const QString &label,
                       const QStringList &columns, const QString &name)
{
    KeyFields fields{new QComboBox(&dialog), new QComboBox(&dialog),
                     new QCheckBox(QStringLiteral("By &value"), &dialog)};
    fields.column->addItems(columns);
    fields.column->setObjectName(name + QStringLiteral("Column"));
    fields.direction->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    fields.direction->setObjectName(name + QStringLiteral("Direction"));
    fields.byValue->setObjectName(name + QStringLiteral("ByValue"));
    fields.byValue->setToolTip(
        QStringLiteral("Numbers by the number they denote, then other texts, empty cells last"));
    auto *row = new QHBoxLayout;
    row->addWidget(fields.column, 1);
    row->addWidget(fields.direction);
    row->addWidget(fields.byValue);
    auto *caption = new QLabel(label, &dialog);
    caption->setBuddy(fields.column);
    form->addRow(caption, row);
    fields.direction->setAccessibleName(QStringLiteral("Direction"));
    // Readers name a combo box by its label; the choice is told with it and on every change.
    for (QComboBox *box : {fields.column, fields.direction}) {
        // The column box is spoken with its own label and the direction box as "Direction:", each
        // with the current choice after it and the ampersand removed: "&Column:" with Crew chosen
        // gives "Column: Crew".
        const QString spoken = box == fields.column ? label : QStringLiteral("Direction:");
        const auto name = [box, spoken] {
            box->setAccessibleName(QString(spoken).remove(u'&') + u' ' + box->currentText());
        };
        name();
        // Every change rebuilds the name, but the choice is announced only while the box has
        // focus, so setting it from code before the dialog is shown stays silent.
        QObject::connect(box, &QComboBox::currentTextChanged, box,
                         [box, name](const QString &text) {
                             name();
                             if (box->hasFocus()) {
                                 Announce(box, text);
                             }
                         });
    }
    return fields;
}

// The column counts from the box's first item, so the second row passes columnOffset 1 to skip
// "(none)": with titles Name, Crew, Class, choosing Crew in the second box is index 2 and gives
// column 1. Direction index 1 is Descending.
SortKeySpec keyOf(const KeyFields &fields, int columnOffset)
{
    return SortKeySpec{fields.column->currentIndex() - columnOffset,
                       fields.direction->currentIndex() == 1, fields.byValue->isChecked()};
}

// The reverse of keyOf: key.column 0 selects the first title in the first box and the item just
// after "(none)" in the second.
void showKey(const KeyFields &fields, const SortKeySpec &key, int columnOffset)
{
    fields.column->setCurrentIndex(key.column + columnOffset);
    fields.direction->setCurrentIndex(key.descending ? 1 : 0);
    fields.byValue->setChecked(key.byValue);
}

} // namespace

std::optional<std::vector<SortKeySpec>> AskSortKeys(QWidget *parent, const QStringList &titles,
                                                    const std::vector<SortKeySpec> &current)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("SortByColumnDialog"));
    dialog.setWindowTitle(QStringLiteral("Sort by column"));
    auto *form = new QFormLayout(&dialog);
    const KeyFields first =
        addKeyFields(dialog, form, QStringLiteral("&Column:"), titles, QStringLiteral("First"));
    const KeyFields second =
        addKeyFields(dialog, form, QStringLiteral("&Then by:"),
                     QStringList{QStringLiteral("(none)")} + titles, QStringLiteral("Second"));
    // Only the first two current keys are shown; a third or later key is not offered and is absent
    // from what an accepted dialog returns.
    if (!current.empty())
        showKey(first, current[0], 0);
    if (current.size() > 1)
        showKey(second, current[1], 1);
    // Readers name the first box by its label when the dialog opens: its column is told
    // after.
    QTimer::singleShot(0, first.column,
                       [box = first.column] { Announce(box, box->currentText()); });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The first key is always returned and the second only when something other than "(none)" at
    // index 0 is chosen, so the result holds one or two keys.
    std::vector<SortKeySpec> keys{keyOf(first, 0)};
    if (second.column->currentIndex() > 0)
        keys.push_back(keyOf(second, 1));
    return keys;
}

std::optional<QString> AskConditions(QWidget *parent, const QString &start, const QString &error)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FilterRowsDialog"));
    dialog.setWindowTitle(QStringLiteral("Filter rows"));
    auto *layout = new QVBoxLayout(&dialog);
    // The message of the refused attempt sits above the field, so a retry shows why the last
    // expression was not taken.
    if (!error.isEmpty()) {
        auto *refused = new QLabel(error, &dialog);
        refused->setObjectName(QStringLiteral("FilterError"));
        refused->setWordWrap(true);
        layout->addWidget(refused);
    }
    auto *label =
        new QLabel(QStringLiteral("&Conditions, e.g. Crew > 40 and Class = Escort:"), &dialog);
    auto *field = new QLineEdit(start, &dialog);
    field->setObjectName(QStringLiteral("FilterExpression"));
    field->setAccessibleDescription(
        QStringLiteral("Operators = != < <= > >= ~ !~ and is empty, joined with and"));
    label->setBuddy(field);
    layout->addWidget(label);
    layout->addWidget(field);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Focus starts in the expression field so typing can begin at once.
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text();
}

std::optional<ColumnChoice> AskColumns(QWidget *parent, const QStringList &titles,
                                       const QStringList &hidden)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("ColumnsDialog"));
    dialog.setWindowTitle(QStringLiteral("Columns"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(
        QStringLiteral("&Columns shown (Space checks, Alt+Up and Alt+Down move):"), &dialog);
    auto *list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ColumnsList"));
    label->setBuddy(list);
    for (int i = 0; i < titles.size(); ++i) {
        auto *item = new QListWidgetItem(titles[i], list);
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (i > 0) // the names column stays
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        // Column 0 is always checked and cannot be unchecked; the others start unchecked when
        // their title is in hidden. Titles are matched by text, so two columns with the same title
        // start with the same check.
        item->setCheckState(i > 0 && hidden.contains(titles[i]) ? Qt::Unchecked : Qt::Checked);
    }
    list->setCurrentRow(0);
    auto *up = new QPushButton(QStringLiteral("Move &up"), &dialog);
    auto *down = new QPushButton(QStringLiteral("Move &down"), &dialog);
    // Moves the current item by step rows and keeps it current; nothing happens with no current
    // row or at either end, as Move up on row 0 gives to = -1. The names column can be moved like
    // any other.
    const auto move = [list](int step) {
        const int row = list->currentRow();
        const int to = row + step;
        if (row < 0 || to < 0 || to >= list->count())
            return;
        // takeItem removes the item without deleting it, so it is reinserted at to with its check
        // state.
        QListWidgetItem *item = list->takeItem(row);
        list->insertItem(to, item);
        list->setCurrentRow(to);
    };
    QObject::connect(up, &QPushButton::clicked, list, [move] { move(-1); });
    QObject::connect(down, &QPushButton::clicked, list, [move] { move(1); });
    auto *moves = new QHBoxLayout;
    moves->addWidget(up);
    moves->addWidget(down);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addLayout(moves);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Alt+Up and Alt+Down move the current column.
    auto *moveUp = new QAction(list);
    moveUp->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    QObject::connect(moveUp, &QAction::triggered, list, [move] { move(-1); });
    auto *moveDown = new QAction(list);
    moveDown->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    QObject::connect(moveDown, &QAction::triggered, list, [move] { move(1); });
    // Adding the actions to the list is what makes their shortcuts work; with QAction's default
    // window context they fire anywhere in the dialog.
    list->addActions({moveUp, moveDown});
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    ColumnChoice choice;
    // Items are read in their final row order: order gets every title and hidden only the
    // unchecked ones, which never include the names column since it cannot be unchecked.
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        choice.order.append(item->text());
        if (item->checkState() == Qt::Unchecked)
            choice.hidden.append(item->text());
    }
    return choice;
}
