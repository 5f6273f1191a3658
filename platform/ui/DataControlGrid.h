#pragma once

#include <QWidget>

namespace db {
class DataSource;
}

namespace ui {

class DatasetModel;

// Delphi's TDBCtrlGrid: one panel a record, RowCount of them in view, each
// PanelHeight pixels high. The data-aware controls placed on panel() (by
// geometry) edit the current record; the other records are drawn with the
// same controls' fields at the same places, and a click on one makes it the
// current record.
class DataControlGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataControlGrid(QWidget* parent = nullptr);
    ~DataControlGrid() override;

    void setDataSource(db::DataSource* source);
    int RowCount() const { return m_rowCount; }
    void setRowCount(int rows);
    int PanelHeight() const { return m_panelHeight; }
    void setPanelHeight(int height);

    // Where the current record's controls go.
    QWidget* panel() const { return m_panel; }
    // The record shown in a row of the view (from 0), -1 when none, or
    // kInsertRecord for the one being inserted.
    static constexpr int kInsertRecord = -2;
    int recordAtRow(int row) const;
    // The first record in view.
    int topRecord() const { return m_top; }
    // The text drawn for a record's field (what its control would show).
    QString textAt(int record, const QString& fieldName) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow();
    bool inserting() const;
    int currentViewRecord() const;

    DatasetModel* m_model;
    QWidget* m_panel;
    int m_rowCount = 3;
    int m_panelHeight = 72;
    int m_top = 0;
    int m_lastCurrent = 0;
};

} // namespace ui
