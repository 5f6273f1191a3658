/*
 * Relays the events of one dataset at a time, first to a list of listeners and then to the
 * callbacks. SetDataSet moves this object's registration from the old dataset to the new one,
 * after which the dataset calls dataEvent and datasetDestroyed here. Neither the dataset nor the
 * listeners are owned; a dataset that goes first clears m_dataset, so the destructor leaves it
 * alone.
 */
#include "platform/db/DataSource.h"

#include <algorithm>

namespace db {

DataSource::DataSource(Dataset* dataset) {
    SetDataSet(dataset);
}

DataSource::~DataSource() {
    if (m_dataset)
        m_dataset->removeListener(this);
}

void DataSource::SetDataSet(Dataset* dataset) {
    if (dataset == m_dataset)
        return;
    if (m_dataset)
        m_dataset->removeListener(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addListener(this);
    if (m_dataset)
        dataEvent(*m_dataset, DataEvent::DataSetChange, nullptr);
}

void DataSource::SetEnabled(bool on) {
    m_enabled = on;
    // Events that came while disabled were dropped, not queued, so one DataSetChange makes the
    // followers read everything again.
    if (on && m_dataset)
        dataEvent(*m_dataset, DataEvent::DataSetChange, nullptr);
}

void DataSource::addListener(DatasetListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void DataSource::removeListener(DatasetListener* listener) {
    std::erase(m_listeners, listener);
}

void DataSource::dataEvent(Dataset& dataset, DataEvent event, Field* field) {
    if (!m_enabled)
        return;
    // A listener may add or remove others during its call: the copy keeps the loop valid, and the
    // search skips one removed meanwhile.
    const std::vector<DatasetListener*> copy = m_listeners;
    for (DatasetListener* l : copy)
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            l->dataEvent(dataset, event, field);
    if (event == DataEvent::StateChange) {
        if (OnStateChange)
            OnStateChange(*this);
    } else if (OnDataChange) {
        OnDataChange(*this, event == DataEvent::FieldChange ? field : nullptr);
    }
}

void DataSource::datasetDestroyed(Dataset& dataset) {
    if (&dataset != m_dataset)
        return;
    m_dataset = nullptr;
    const std::vector<DatasetListener*> copy = m_listeners;
    for (DatasetListener* l : copy)
        l->datasetDestroyed(dataset);
}

} // namespace db
