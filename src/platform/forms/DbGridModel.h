#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/FieldLink.h"

#include <QAbstractTableModel>

#include <vector>

namespace platform::forms {

// The rows in view of a dataset as a table: one column per field marked as shown, one row per
// row in view (the record being inserted counted). Only the rows a view asks for are read,
// so its cost does not grow with the table. The row header carries the current row's mark.
// The dataset is the one its link binds (a link that names no field).
class DbGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DbGridModel(QObject* parent = nullptr);

    data::FieldLink& link() { return m_link; }
    data::Dataset* dataset() const { return m_link.dataset(); }

    // The field shown in a column; null when the dataset is closed.
    data::Field* fieldAt(int column) const;
    // Where the current row stands, the record being inserted counted (the dataset's
    // currentInView()); -1 when none, or no dataset is bound.
    int currentRow() const;
    // While views are told of a row that comes or goes (a view's current index moves by itself
    // then).
    bool isChangingRows() const { return m_changingRows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typed text into the current row's field; throws the conversion message.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The dataset's current row stands elsewhere; -1 for none.
    void currentRowChanged(int from, int to);
    // A row came or went, and every view has been told: a view's current index may have moved
    // with the rows.
    void rowCameOrWent();

private:
    void bind();
    void reset();
    void checkCount();
    void rowAboutToBeInserted(int position);
    void rowInserted();
    void rowAboutToBeRemoved(int position);
    void rowRemoved();
    void rowChanged(int position);
    void currentMoved(int from, int to);
    const std::vector<QVariant>& valuesAt(int row) const;

    data::FieldLink m_link;
    QList<QMetaObject::Connection> m_connections;
    std::vector<int> m_columns; // field index per column
    int m_rows = 0;
    int m_current = -1;
    bool m_changingRows = false;
    mutable int m_cachedRow = -1;
    mutable std::vector<QVariant> m_cachedValues;
};

} // namespace platform::forms
