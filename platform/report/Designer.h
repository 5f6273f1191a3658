#pragma once

#include "platform/report/Band.h"
#include "platform/ui/Form.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace report {

class Control;
class DataText;
struct DesignView;
class Label;
class PreviewWidget;
class Report;
class RowSource;

// Data a report can print, offered to the designer by its name: the fields
// it lists become data texts, and the preview reads its rows.
struct DesignerPipeline {
    QString name;
    RowSource* source = nullptr;
};

// The end-user report designer: the report's bands and controls in a tree,
// the selected one's properties in a table (positions and sizes in
// millimetres), the pipelines' fields to drop into a band as data texts, the
// design page with every band and control at its place and the selection
// marked (a click on it selects), and a live preview of the pages. Every change
// sets the modified flag; saving (to the template field, through onSave,
// or to a file) clears it. The report stays its owner's: loading a file
// replaces it in the owner's pointer.
//
// Closing asks OnCloseQuery, where the owner decides about unsaved changes.
class Designer : public ui::Form {
    Q_OBJECT
public:
    Designer(std::unique_ptr<Report>& report, QWidget* owner = nullptr);
    ~Designer() override;

    Report& report() const { return *m_report; }
    void setPipelines(std::vector<DesignerPipeline> pipelines);
    const std::vector<DesignerPipeline>& pipelines() const { return m_pipelines; }

    bool modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    // "Salvar como arquivo..." and "Abrir arquivo..." are offered only when allowed.
    void setAllowSaveToFile(bool allow);
    // Stores the template where its owner keeps it ("Salvar"); unset, the
    // action is not offered.
    std::function<void(Report&)> onSave;

    // The operations of the menu, for its actions and for code.
    // The band or control selected in the tree; nullptr when none.
    Band* selectedBand() const;
    Control* selectedControl() const;
    void select(Band* band);
    void select(Control* control);
    // Adds a band of a kind the report lacks; ReportError when it has one.
    Band& addBand(BandType type);
    // A label or a data text of a pipeline's field in the selected band (or
    // the band of the selected control), right of its other controls.
    Label& addLabel();
    DataText& addField(const QString& pipeline, const QString& field);
    // A field dragged from the data list and dropped on a band or control of
    // the tree: a data text of it in that band, selected.
    DataText& dropField(QTreeWidgetItem* field, QTreeWidgetItem* target);
    // Deletes the selected control or band; false when nothing is selected.
    bool deleteSelected();
    // Sets a property of the selection by its caption ("Texto", "Largura"...);
    // ReportError for a value the property does not take.
    void setProperty(const QString& caption, const QString& value);
    // The selection's properties as the table shows them, caption and value.
    std::vector<std::pair<QString, QString>> properties() const;
    void save();
    void saveToFile(const QString& fileName);
    void loadFromFile(const QString& fileName);

    // Regenerates the preview; the text under it tells why it failed.
    void refreshPreview();
    QString previewStatus() const;
    // The design page as it is drawn now.
    const DesignView& designView() const { return *m_design; }
    // Selects what the design page shows at a point of it (report units): a
    // control, else a band; false when there is none.
    bool selectAt(const QPointF& point);

    QTreeWidget* Tree = nullptr;
    QTableWidget* Properties = nullptr;
    QTreeWidget* Fields = nullptr;
    QTabWidget* Pages = nullptr; // "Projeto" and "Visualização"
    PreviewWidget* DesignPage = nullptr;
    PreviewWidget* Preview = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveFileAction = nullptr;
    QAction* OpenFileAction = nullptr;
    QAction* AddLabelAction = nullptr;
    QAction* AddFieldAction = nullptr;
    QAction* DeleteAction = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void changed();
    void rebuildTree();
    void rebuildFields();
    void showProperties();
    void refreshDesign();
    Band* targetBand() const;
    QString uniqueName(const QString& prefix) const;

    std::unique_ptr<Report>& m_report;
    std::vector<DesignerPipeline> m_pipelines;
    bool m_modified = false;
    bool m_loadingProperties = false;
    Band* m_selectedBand = nullptr;
    Control* m_selectedControl = nullptr;
    QLabel* m_status = nullptr;
    std::shared_ptr<DesignView> m_design;
};

// Gives a report and its sub-reports the row source each names (sourceName)
// among `sources`; a report naming none it is given keeps its source.
void bindSources(Report& report, const std::vector<DesignerPipeline>& sources);

} // namespace report
