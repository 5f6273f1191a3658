#pragma once

#include "platform/db/Dataset.h"

#include <functional>
#include <vector>

namespace db {

// Connects a dataset to what shows or follows it: data-aware controls, grid
// models and detail queries listen here rather than on the dataset, so a
// form can switch the dataset behind them.
class DataSource : public DatasetListener {
public:
    explicit DataSource(Dataset* dataset = nullptr);
    ~DataSource() override;
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Dataset* DataSet() const { return m_dataset; }
    void SetDataSet(Dataset* dataset);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    DataSetState State() const { return m_dataset ? m_dataset->State() : DataSetState::Inactive; }

    // Field is null when the whole record or the position changed.
    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;

    void addListener(DatasetListener* listener);
    void removeListener(DatasetListener* listener);

    void dataEvent(Dataset& dataset, DataEvent event, Field* field) override;
    void datasetDestroyed(Dataset& dataset) override;

private:
    Dataset* m_dataset = nullptr;
    bool m_enabled = true;
    std::vector<DatasetListener*> m_listeners;
};

} // namespace db
