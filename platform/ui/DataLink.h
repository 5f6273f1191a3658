#pragma once

#include "platform/db/DataSource.h"

#include <QString>

#include <functional>

namespace ui {

// What binds a data-aware control to one field of a data source's dataset:
// it follows the dataset (position, record, state and field changes) and
// tells the control to reload, and it writes the control's pending value
// into the dataset's edit buffer, putting the dataset into edit first when
// AutoEdit allows (Delphi's TFieldDataLink).
//
// The data source must outlive the link, or be unbound first
// (setDataSource(nullptr)): db::DataSource does not announce its own end.
class FieldDataLink : public db::DatasetListener {
public:
    FieldDataLink() = default;
    ~FieldDataLink() override;
    FieldDataLink(const FieldDataLink&) = delete;
    FieldDataLink& operator=(const FieldDataLink&) = delete;

    db::DataSource* dataSource() const { return m_source; }
    void setDataSource(db::DataSource* source);
    const QString& fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name);

    // The bound field, or nullptr while the dataset is closed or has none.
    db::Field* field() const;
    db::Dataset* dataset() const;
    bool active() const;
    // The dataset is in edit or insert state.
    bool editing() const;

    bool ReadOnly = false;
    bool AutoEdit = true;

    // The field can be written now or after an automatic Edit.
    bool canModify() const;
    // Makes the field writable: puts a browsing dataset into edit when
    // AutoEdit is on. False when it cannot be written.
    bool edit();

    // The control holds a value not yet written.
    void setModified() { m_modified = true; }
    bool modified() const { return m_modified; }
    // Shows the field's value again and forgets the pending one (Esc).
    void reset();
    // Writes the pending value through onUpdateData (which may raise to
    // refuse it; the value then stays pending).
    void updateRecord();

    std::function<void()> onDataChange;  // reload the control from field()
    std::function<void()> onStateChange; // editing()/canModify() may differ
    std::function<void()> onUpdateData;  // write the control's value to field()

    void dataEvent(db::Dataset& dataset, db::DataEvent event, db::Field* field) override;
    void datasetDestroyed(db::Dataset& dataset) override;

private:
    void reload();

    db::DataSource* m_source = nullptr;
    QString m_fieldName;
    bool m_modified = false;
    bool m_writing = false;
};

} // namespace ui
