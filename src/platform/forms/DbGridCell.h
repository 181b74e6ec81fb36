#pragma once

// The grid's open cell, apart from the view; only the grid's own sources include this.

#include "platform/forms/DbGrid.h"

#include <QStyledItemDelegate>

class QKeyEvent;
class QLineEdit;

namespace platform::forms {

// Tab and Shift+Tab (or Backtab), with any modifier but Alt: 1 forward, -1 back; 0 another key.
int tabDirection(const QKeyEvent* event);

// Makes the cell editors, shows the row's values in them, and decides what becomes of the open
// cell: its text taken into the record before anything leaves it, or the cell dropped without
// it, and its keys and focus handed to the grid. Qt's own handling would commit a cell and move
// on whether or not the field took the text.
class DbGrid::OpenCell : public QStyledItemDelegate {
public:
    explicit OpenCell(DbGrid* grid);

    // The in-place editor while a cell is open; null otherwise.
    QLineEdit* editor() const;
    // The open cell's text goes into the record and the cell closes. A text the field refuses
    // keeps the cell open with that text (keepRefusedText, `byClick` as there) and throws the
    // refusal.
    void take(bool byClick = false);
    // take(), a refusal shown in the error box; false then.
    bool close(bool byClick = false);
    // Closes the open cell without taking its text; the grid keeps the focus the cell had.
    void drop();

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
        const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    bool cellEvent(QLineEdit* editor, QEvent* event);
    void escape(QLineEdit* editor);

    DbGrid* m_grid;
};

} // namespace platform::forms
