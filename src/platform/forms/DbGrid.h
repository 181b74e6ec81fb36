#pragma once

#include "platform/data/DataSource.h"

#include <QTableView>

namespace platform::forms {

class DbGridModel;

// Grid over the rows of a data source's dataset, with the usual options: titles from the
// fields' display labels, widths from their display widths, a row indicator with the
// state's mark, lines, resizable columns. Typing or F2 edits a cell of the current row (a
// wide text within its code page 950 bytes); Tab and Shift+Tab go from cell to cell; Down or
// Tab past the last cell appends a row, unless the current row is a new row nothing was typed
// into; Insert inserts; Ctrl+Delete asks "Delete record?" and deletes on OK; Escape undoes
// the cell, then the row; the focus leaving drops an untouched new row; a click on a row
// settles and moves there. When the dataset jumps to a row (a search), the row is brought to
// the middle of the visible rows.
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
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void changeEvent(QEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void sizeColumns();
    void followDataset(int from, int to);
    // Puts the current cell and the highlight on the dataset's current row, keeping the column,
    // without moving the dataset.
    void showDatasetRow(QAbstractItemView::ScrollHint scroll = EnsureVisible);
    // Runs a dataset operation, guarded; false when it failed (shown in the error box).
    template <class F> bool act(F&& operation);
    // The text being typed in the open cell goes into the record; throws the conversion message.
    void takeOpenCell();
    // Takes the open cell and closes it; false (the cell stays open) when its text was refused.
    bool closeOpenCell();
    // Tab and Shift+Tab: the next or previous cell; past the last cell a new row.
    void tabTo(bool forward);
    bool appendAtEnd();
    bool isUntouchedNewRow() const;

    DbGridModel* m_model;
    QString m_imeName;
    bool m_following = false;
};

} // namespace platform::forms
