/*
 * Ties a control to one named field of a data source. The link listens on the source and turns
 * dataset events into the onDataChange and onStateChange callbacks. In the other direction,
 * m_modified marks input not yet written, and updateRecord() has onUpdateData write it. Reloads
 * discard that mark, so pending input has to be written before the dataset raises an event that
 * reloads.
 */
#include "platform/ui/DataLink.h"

namespace ui {

FieldDataLink::~FieldDataLink()
{
    if (m_source)
        m_source->removeListener(this);
}

void FieldDataLink::setDataSource(db::DataSource* source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->removeListener(this);
    m_source = source;
    if (m_source)
        m_source->addListener(this);
    reload();
}

void FieldDataLink::setFieldName(const QString& name)
{
    m_fieldName = name;
    reload();
}

db::Dataset* FieldDataLink::dataset() const
{
    return m_source ? m_source->DataSet() : nullptr;
}

bool FieldDataLink::active() const
{
    db::Dataset* d = dataset();
    return d && d->Active();
}

db::Field* FieldDataLink::field() const
{
    if (!active() || m_fieldName.isEmpty())
        return nullptr;
    return dataset()->FindField(m_fieldName);
}

bool FieldDataLink::editing() const
{
    const db::DataSetState s = m_source ? m_source->State() : db::DataSetState::Inactive;
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool FieldDataLink::canModify() const
{
    db::Field* f = field();
    // A non-null field() implies a source, so m_source can be dereferenced last.
    if (ReadOnly || !f || f->ReadOnly || f->IsCalculated() || !m_source->Enabled())
        return false;
    // AutoEdit matters only for starting an edit; a dataset already in Edit or Insert accepts
    // input without it.
    return editing() || (AutoEdit && dataset()->CanModify());
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    if (!editing())
        dataset()->Edit();
    return editing();
}

void FieldDataLink::reset()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::updateRecord()
{
    if (!m_modified)
        return;
    // With nowhere to write, the pending mark is dropped.
    if (!field() || !onUpdateData) {
        m_modified = false;
        return;
    }
    if (!editing())
        edit();
    // Keeps a FieldChange raised during the write from reloading the control halfway through.
    m_writing = true;
    try {
        onUpdateData();
    } catch (...) {
        // m_modified stays set after a failure, so a later updateRecord() tries again.
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_modified = false;
    // Show the value as the field keeps it (its type and format).
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::reload()
{
    m_modified = false;
    if (onDataChange)
        onDataChange();
    if (onStateChange)
        onStateChange();
}

void FieldDataLink::dataEvent(db::Dataset&, db::DataEvent event, db::Field* changed)
{
    switch (event) {
    case db::DataEvent::StateChange:
        if (onStateChange)
            onStateChange();
        break;
    case db::DataEvent::FieldChange:
        // The control's own write reloads once it has ended.
        if (!m_writing && changed && changed == field()) {
            // Changes to other fields leave pending input alone.
            m_modified = false;
            if (onDataChange)
                onDataChange();
        }
        break;
    default:
        reload();
        break;
    }
}

void FieldDataLink::datasetDestroyed(db::Dataset&)
{
    // The source itself remains, so m_source and the registration are kept.
    m_modified = false;
    if (onDataChange)
        onDataChange();
    if (onStateChange)
        onStateChange();
}

} // namespace ui
