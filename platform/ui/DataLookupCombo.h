#pragma once

#include "platform/ui/DataAware.h"

#include <QComboBox>

#include <vector>

namespace ui {

// Delphi's TDBLookupComboBox: lists the rows of ListSource's dataset showing
// ListField (the ListFieldIndex-th of a ';'-separated list) and keys them on
// KeyField. Bound to DataSource/DataField, the field holds the key of the
// chosen row, written at once when the user chooses; without a DataField
// only KeyValue changes. Either way the list dataset is moved to the chosen
// row, and OnClick runs after the choice. The list follows its dataset
// (reopened, filtered, rows posted).
class DataLookupCombo : public QComboBox, public DataAware {
    Q_OBJECT
public:
    explicit DataLookupCombo(QWidget* parent = nullptr);
    ~DataLookupCombo() override;

    db::DataSource* ListSource() const { return m_listSource; }
    void setListSource(db::DataSource* source);
    QString KeyField() const { return m_keyField; }
    void setKeyField(const QString& name);
    QString ListField() const { return m_listField; }
    void setListField(const QString& names);
    int ListFieldIndex() const { return m_listFieldIndex; }
    void setListFieldIndex(int index);

    rtl::Variant KeyValue() const { return m_key; }
    void setKeyValue(const rtl::Variant& key);
    // The shown text of the chosen row.
    QString Text() const { return currentText(); }

private:
    class ListLink;
    void reloadList();
    void showKey();
    void chosen(int index);

    db::DataSource* m_listSource = nullptr;
    QString m_keyField;
    QString m_listField;
    int m_listFieldIndex = 0;
    std::vector<rtl::Variant> m_keys;
    rtl::Variant m_key;
    ListLink* m_listLink;
    bool m_loading = false;
};

} // namespace ui
