#pragma once

#include "platform/ui/DataBinding.h"

namespace ui {

// The Delphi-named binding members every data-aware control offers:
//     DBEdit5->setDataSource(&DS_Nota_Entrada);
//     DBEdit5->setDataField(u"CODIGO_EMPRESA"_s);
class DataAware {
public:
    db::DataSource* DataSource() const { return m_binding->link.dataSource(); }
    void setDataSource(db::DataSource* source) { m_binding->link.setDataSource(source); }
    QString DataField() const { return m_binding->link.fieldName(); }
    void setDataField(const QString& name) { m_binding->link.setFieldName(name); }
    db::Field* Field() const { return m_binding->link.field(); }
    // ReadOnly of the link (the field is shown but never written) and
    // AutoEdit (typing puts a browsing dataset into edit; on by default).
    FieldDataLink& dataLink() { return m_binding->link; }
    // Writes a pending value now (raises when it is refused).
    void UpdateRecord() { m_binding->commit(); }

protected:
    DataAware() = default;
    ~DataAware() = default;
    DataBinding* m_binding = nullptr;
};

} // namespace ui
