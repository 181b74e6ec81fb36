#pragma once

#include "platform/data/DataSource.h"

#include <QTableView>

class QLineEdit;

namespace platform::forms {

class DbGridModel;

// Grid over the rows of a data source's dataset, with the usual options: titles from the
// fields' display labels, widths from their display widths, a row indicator with the
// state's mark, lines, resizable columns. Typing, F2 or a double-click opens a cell of the
// current row (a wide text within its code page 950 bytes); the first change typed into it
// puts the row into edit state, as in a data-bound edit. Tab and Shift+Tab go from cell to
// cell; Down or Tab past the last cell appends a row, unless the current row is a new row
// nothing was typed into; Insert inserts; Ctrl+Delete asks "Delete record?" and deletes on OK,
// also from an open cell, whose typing goes only with the row; Escape undoes the typing in the
// cell, and on a cell without typing drops the row's changes; the focus leaving drops an
// untouched new row; a click on a row, or on its indicator, settles and moves there. When the
// dataset jumps to a row (a search), the row is brought to the middle of the visible rows.
//
// The dataset owns the current row: a key or a click asks it to move, and the current cell and
// its highlight then stand on the dataset's row, so a move the database refuses leaves both on
// the row being edited. An input method's commit into a closed cell is typed text, as a
// character is; a composition opens the cell without editing the row until it commits.
//
// The open cell's text goes into the record, and the cell closes, before anything leaves the
// cell: a move, Tab, Enter, the focus going elsewhere, a save made elsewhere. A text the field
// refuses is shown once in the error box and stops what was under way; the cell stays open
// with that text selected.
class DbGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(platform::data::DataSource* DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QFont TitleFont READ titleFont WRITE setTitleFont)
    // The input method the layout asks for; Qt picks the input method itself.
    Q_PROPERTY(QString ImeName MEMBER m_imeName)

public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    data::DataSource* dataSource() const;
    void setDataSource(data::DataSource* source);
    QFont titleFont() const;
    void setTitleFont(const QFont& font);

    DbGridModel* gridModel() const { return m_model; }
    // Width in pixels that a column of this many characters gets (titles counted apart).
    int characterWidth() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void changeEvent(QEvent* event) override;

private:
    class OpenCell;
    class CurrentCell;

    void sizeColumns();
    void followDataset(int from, int to);
    // Puts the current cell and the highlight on the dataset's current row, keeping the column,
    // without moving the dataset.
    void showDatasetRow(QAbstractItemView::ScrollHint scroll = EnsureVisible);
    // Asks the dataset to move to the row of `index` (settling first); where the current cell is
    // to stand then: on the dataset's row, and where it was when the dataset refused.
    QModelIndex moveDatasetTo(const QModelIndex& index);
    void updateInputMethod();
    // Whether a cell of the current row may open: an editable field, and the row being edited,
    // or `onBrowsingRow` and the data source editing by itself (F2, a double-click).
    bool cellOpens(const QModelIndex& index, bool onBrowsingRow) const;
    // Text typed into the closed current cell (a character key, an input method's commit): the
    // field takes it whole or it beeps; the row's change begins (a new row in a grid without
    // rows) and the cell opens with its text selected, to be replaced. The cell's editor; null
    // when nothing opened.
    QLineEdit* openForTyping(int column, const QString& text);
    // Runs a dataset operation, guarded; false when it failed (shown in the error box).
    template <class F> bool act(F&& operation);
    // Tab and Shift+Tab: the next or previous cell, opened when it lies in the same row; past
    // the last cell a new row.
    void tabTo(bool forward, bool openNext);
    bool appendAtEnd();
    bool isUntouchedNewRow() const;
    void confirmDelete();
    void indicatorPressed(int row);
    // The focus has gone out of the grid and its cell: an untouched new row goes.
    void leftGrid();
    // The grid or its open cell has the focus.
    bool hasFocusWithin() const;

    DbGridModel* m_model;
    OpenCell* m_cell;
    QString m_imeName;
    bool m_following = false;
};

} // namespace platform::forms
