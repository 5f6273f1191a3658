/*
 * Ties a check box, a combo box and a radio group to one field each. The link's onDataChange leads
 * to showField(), which sets the control from the field; a user's choice goes the other way
 * through edit(), setModified() and updateRecord(), the last of which leads to onUpdateData to
 * store the value. That order matters: edit() may be refused, and nothing is marked as changed
 * before it agrees. m_loading is raised while a control is being set from its field, so the
 * signals this causes are not taken for the user's.
 */
#include "platform/ui/DataChoice.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/FieldText.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace ui {

namespace {

QString firstValue(const QString& values)
{
    // "Y;Yes" gives "Y": the first entry is the one written, while listHas() accepts each of them
    // when reading.
    return values.section(u';', 0, 0);
}

bool listHas(const QString& values, const QString& text)
{
    for (const QString& v : values.split(u';'))
        if (v.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void fireGroupEvents(QObject* control)
{
    // Each event has a guard of its own, so an OnClick that raises does not keep OnChange from
    // running.
    if (ControlEvents* ev = findEvents(control)) {
        guard([&] { ev->OnClick(control); });
        guard([&] { ev->OnChange(control); });
    }
}

} // namespace

// ---- DataCheckBox

DataCheckBox::DataCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    // Connected before the OnClick slot, so the field is written first.
    connect(this, &QCheckBox::toggled, this, &DataCheckBox::toggledByUser);
    m_binding = new DataBinding(this, DataBinding::Input::Toggle);
    m_binding->link.onDataChange = [this] { showField(); };
    m_binding->link.onUpdateData = [this] { storeState(); };
}

void DataCheckBox::setValueChecked(const QString& values)
{
    m_checked = values;
    showField();
}

void DataCheckBox::setValueUnchecked(const QString& values)
{
    m_unchecked = values;
    showField();
}

void DataCheckBox::showField()
{
    db::Field* f = Field();
    bool on = false;
    // Null never reaches listHas(), so it shows unchecked even if the list has an empty entry.
    if (f && !f->IsNull())
        on = f->DataType() == db::FieldType::Boolean ? f->AsBoolean() : listHas(m_checked, f->AsString());
    m_loading = true;
    setChecked(on);
    m_loading = false;
}

void DataCheckBox::toggledByUser(bool on)
{
    if (m_loading)
        return;
    FieldDataLink& link = m_binding->link;
    // Set as the last step, so both a refused edit() and an exception on the way leave it false.
    bool written = false;
    guard([&] {
        if (!link.edit())
            return;
        link.setModified();
        link.updateRecord();
        written = true;
    });
    if (!written) {
        // reset() is asked first; the box is turned back by hand just when it still shows the
        // state that could not be stored.
        link.reset();
        if (isChecked() == on) { // nothing could be written: show the field again
            m_loading = true;
            setChecked(!on);
            m_loading = false;
        }
    }
}

void DataCheckBox::storeState()
{
    db::Field* f = Field();
    if (f->DataType() == db::FieldType::Boolean)
        f->SetAsBoolean(isChecked());
    else
        f->SetAsString(firstValue(isChecked() ? m_checked : m_unchecked));
}

// ---- DataComboBox

DataComboBox::DataComboBox(QWidget* parent)
    : QComboBox(parent)
{
    m_binding = new DataBinding(this, DataBinding::Input::Toggle);
    m_binding->link.onDataChange = [this] { showField(); };
    m_binding->link.onUpdateData = [this] {
        const QString text = currentText();
        if (text.isEmpty())
            Field()->Clear();
        else
            Field()->SetAsString(text);
    };
    // A refused edit() is raised as an abort, so it takes the same way to reset() as a write that
    // fails.
    connect(this, &QComboBox::activated, this, [this] {
        FieldDataLink& link = m_binding->link;
        if (!guard([&] {
                if (!link.edit())
                    throw rtl::AbortException();
                link.setModified();
                link.updateRecord();
            }))
            link.reset();
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!m_loading && isEditable())
            m_binding->link.setModified();
    });
}

QStringList DataComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void DataComboBox::setItems(const QStringList& items)
{
    m_loading = true;
    // clear() and addItems() change the edit text and the current item; with m_loading up this is
    // not marked as a change, and showField() then picks the field's item again.
    clear();
    addItems(items);
    m_loading = false;
    showField();
}

void DataComboBox::showField()
{
    db::Field* f = Field();
    const QString value = f ? f->AsString() : QString();
    m_loading = true;
    // MatchFixedString ignores case, so a field holding "abc" selects the item "ABC" and an
    // editable box shows the list's spelling.
    const int index = value.isEmpty() ? -1 : findText(value, Qt::MatchFixedString);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(index >= 0 ? itemText(index) : value);
    m_loading = false;
}

// ---- DataRadioGroup

DataRadioGroup::DataRadioGroup(QWidget* parent)
    : QGroupBox(parent)
    , m_group(new QButtonGroup(this))
    , m_layout(new QGridLayout(this))
{
    m_binding = new DataBinding(this, DataBinding::Input::Toggle);
    m_binding->link.onDataChange = [this] { showField(); };
    m_binding->link.onUpdateData = [this] {
        const QString value = itemValue(m_index);
        if (value.isEmpty())
            Field()->Clear();
        else
            Field()->SetAsString(value);
    };
    connect(m_group, &QButtonGroup::idClicked, this, &DataRadioGroup::clicked);
}

void DataRadioGroup::setItems(const QStringList& items)
{
    m_items = items;
    rebuild();
}

void DataRadioGroup::setValues(const QStringList& values)
{
    m_values = values;
    showField();
}

void DataRadioGroup::setColumns(int columns)
{
    m_columns = std::max(1, columns);
    rebuild();
}

QString DataRadioGroup::itemValue(int index) const
{
    if (index < 0 || index >= m_items.size())
        return {};
    if (index < m_values.size() && !m_values.at(index).isEmpty())
        return m_values.at(index);
    return m_items.at(index);
}

QRadioButton* DataRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}

void DataRadioGroup::rebuild()
{
    // buttons() returns a list of its own, so buttons can be removed from the group while it is
    // walked.
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    // Rounded up, and filled column by column: 5 items in 2 columns give (5 + 1) / 2 = 3 rows, so
    // item 4 goes to row 1 of column 1.
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items.at(i), this);
        b->setObjectName(objectName() + QString::number(i));
        m_binding->watch(b);
        m_group->addButton(b, i);
        m_layout->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    }
    m_index = -1;
    showField();
}

void DataRadioGroup::select(int index)
{
    if (index < -1 || index >= m_items.size())
        index = -1;
    const bool changed = index != m_index;
    m_index = index;
    // A group shows no choice only while it is not exclusive.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(m_group->id(b) == index);
    m_group->setExclusive(true);
    if (changed)
        fireGroupEvents(this);
}

void DataRadioGroup::setItemIndex(int index)
{
    select(index);
    if (m_loading)
        return;
    FieldDataLink& link = m_binding->link;
    // Set from code, the index is written into a record already being edited, but does not start
    // an edit as a click does.
    if (link.field() && link.editing())
        guard([&] {
            link.setModified();
            link.updateRecord();
        });
}

void DataRadioGroup::clicked(int index)
{
    FieldDataLink& link = m_binding->link;
    const int before = m_index;
    const bool ok = guard([&] {
        if (link.field() && !link.edit())
            throw rtl::AbortException();
        // onUpdateData reads m_index, so it must hold the new choice during the write. It is put
        // back afterwards for select() to see a change and fire the events, by then with the field
        // written.
        m_index = index;
        if (link.field()) {
            link.setModified();
            link.updateRecord();
        }
    });
    if (!ok) {
        m_index = before;
        link.reset();
        return;
    }
    m_index = before;
    select(index);
}

void DataRadioGroup::showField()
{
    db::Field* f = Field();
    int index = -1;
    if (f && !f->IsNull()) {
        const QString value = f->AsString();
        for (int i = 0; i < m_items.size(); ++i)
            if (itemValue(i).compare(value, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
    } else if (!f && !m_binding->link.dataSource()) {
        index = m_index; // not bound: the group keeps its own choice
    }
    m_loading = true;
    select(index);
    m_loading = false;
}

} // namespace ui
