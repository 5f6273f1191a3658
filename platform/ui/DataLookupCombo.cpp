/*
 * Keeps one key, m_key, as the record of the choice and shows the matching row of a list dataset
 * for it. reloadList fills the combo items and m_keys in step, so item i stands for key i, and
 * ends in showKey, which selects the item for m_key; a reload therefore keeps the choice. A user's
 * pick goes through chosen, which writes the key to the bound field and then moves the list
 * dataset. While m_loading is set, changes announced by the list dataset do not start another
 * reload.
 */
#include "platform/ui/DataLookupCombo.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldText.h"

namespace ui {

// Follows the list dataset: rows added, removed, reopened; not its cursor.
class DataLookupCombo::ListLink : public db::DatasetListener {
public:
    explicit ListLink(DataLookupCombo& combo)
        : m_combo(combo)
    {
    }
    void dataEvent(db::Dataset&, db::DataEvent event, db::Field*) override
    {
        if (event == db::DataEvent::DataSetChange && !m_combo.m_loading)
            m_combo.reloadList();
    }
    void datasetDestroyed(db::Dataset&) override { m_combo.reloadList(); }

private:
    DataLookupCombo& m_combo;
};

DataLookupCombo::DataLookupCombo(QWidget* parent)
    : QComboBox(parent)
    , m_listLink(new ListLink(*this))
{
    m_binding = new DataBinding(this, DataBinding::Input::Toggle);
    m_binding->link.onDataChange = [this] {
        db::Field* f = Field();
        // A data source without a usable field clears the key; with no data source at all, a key
        // given to setKeyValue stays.
        if (f || m_binding->link.dataSource())
            m_key = f ? f->Value() : rtl::Variant();
        showKey();
    };
    m_binding->link.onUpdateData = [this] { Field()->SetValue(m_key); };
    connect(this, &QComboBox::activated, this, &DataLookupCombo::chosen);
}

DataLookupCombo::~DataLookupCombo()
{
    // Unregister before deleting, or the source would keep a dangling listener. The list source
    // must still exist here.
    if (m_listSource)
        m_listSource->removeListener(m_listLink);
    delete m_listLink;
}

void DataLookupCombo::setListSource(db::DataSource* source)
{
    if (m_listSource)
        m_listSource->removeListener(m_listLink);
    m_listSource = source;
    if (m_listSource)
        m_listSource->addListener(m_listLink);
    reloadList();
}

void DataLookupCombo::setKeyField(const QString& name)
{
    m_keyField = name;
    reloadList();
}

void DataLookupCombo::setListField(const QString& names)
{
    m_listField = names;
    reloadList();
}

void DataLookupCombo::setListFieldIndex(int index)
{
    m_listFieldIndex = index;
    reloadList();
}

void DataLookupCombo::reloadList()
{
    m_loading = true;
    clear();
    m_keys.clear();
    db::Dataset* list = m_listSource ? m_listSource->DataSet() : nullptr;
    db::Field* key = list && list->Active() ? list->FindField(m_keyField) : nullptr;
    const QStringList names = m_listField.split(u';', Qt::SkipEmptyParts);
    // With "NAME;CODE", index 1 shows CODE, index 5 falls back to NAME, and a list without names
    // shows the key field.
    const QString shownName = names.value(m_listFieldIndex, names.value(0, m_keyField));
    db::Field* shown = key ? list->FindField(shownName.trimmed()) : nullptr;
    if (key && shown) {
        const int rows = list->RecordCount();
        m_keys.reserve(std::size_t(rows));
        for (int row = 0; row < rows; ++row) {
            m_keys.push_back(list->ValueAt(row, *key));
            addItem(ui::displayText(*shown, list->ValueAt(row, *shown)));
        }
    }
    m_loading = false;
    showKey();
}

void DataLookupCombo::showKey()
{
    int index = -1;
    // A null key or one without a row selects nothing, while m_key itself is kept; among duplicate
    // keys the first row wins.
    if (!m_key.isNull())
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (sameValue(m_keys[i], m_key)) {
                index = int(i);
                break;
            }
    m_loading = true;
    setCurrentIndex(index);
    m_loading = false;
}

void DataLookupCombo::setKeyValue(const rtl::Variant& key)
{
    m_key = key;
    showKey();
}

void DataLookupCombo::chosen(int index)
{
    if (index < 0 || index >= int(m_keys.size()))
        return;
    FieldDataLink& link = m_binding->link;
    const rtl::Variant before = m_key;
    const bool ok = guard([&] {
        // Refusal to edit leaves the guarded block before m_key changes.
        if (link.dataSource() && !link.edit())
            throw rtl::AbortException();
        m_key = m_keys[std::size_t(index)];
        if (link.field()) {
            link.setModified();
            link.updateRecord();
        }
        if (db::Dataset* list = m_listSource ? m_listSource->DataSet() : nullptr) {
            m_loading = true;
            list->Locate(m_keyField, {m_key});
            m_loading = false;
        }
    });
    // An exception from Locate skips the inner reset, and the flag left on would block later
    // reloads.
    m_loading = false;
    if (!ok) {
        m_key = before;
        link.reset();
        showKey();
        return;
    }
    if (ControlEvents* ev = findEvents(this))
        guard([&] { ev->OnClick(this); });
}

} // namespace ui
