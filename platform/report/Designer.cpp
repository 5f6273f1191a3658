/*
 * Edits a report through a tree, a property table and a field list, and shows the result as a
 * design page and a generated preview. The current tree item drives the selection: its change
 * handler fills m_selectedBand or m_selectedControl, which adding, deleting and property editing
 * then read. Edits change the report first and then call changed(), which marks it modified and
 * rebuilds the tree, the design page and the preview. Tree items and the design view hold raw
 * pointers into the report, so both must be rebuilt after a band or control goes away, before the
 * next click or selection uses them.
 */
#include "platform/report/Designer.h"

#include "platform/report/DesignView.h"
#include "platform/report/Generator.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"
#include "platform/report/Template.h"
#include "platform/report/Units.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QDropEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace report {

namespace {

// Numbered from 1 because an item without KindRole data reads as 0 through toInt() and so matches
// none of the kinds.
enum ItemKind { ReportItem = 1, BandItem, ControlItem };
constexpr int KindRole = Qt::UserRole;
// Holds the Band* or Control* as a void*. KindRole tells which of the two it is and must be
// checked before casting back.
constexpr int PointerRole = Qt::UserRole + 1;

QString kindCaption(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return QStringLiteral("Texto");
    case ControlKind::DataText:
        return QStringLiteral("Campo");
    case ControlKind::SysData:
        return QStringLiteral("Dado do sistema");
    case ControlKind::Calc:
        return QStringLiteral("Cálculo");
    case ControlKind::Image:
        return QStringLiteral("Imagem");
    case ControlKind::Shape:
        return QStringLiteral("Forma");
    case ControlKind::SubReport:
        return QStringLiteral("Sub-relatório");
    case ControlKind::Barcode:
        return QStringLiteral("Código de barras");
    }
    // Reached only with a value outside the cases above. The switch has no default, so a compiler
    // that checks enum switches can point out a kind that was added and not given a caption.
    return {};
}

// The bands a designer adds, in the menu's order, with the name each gets.
const std::pair<BandType, const char*> kAddableBands[] = {{BandType::Title, "Titulo"},
                                                          {BandType::PageHeader, "CabecalhoPagina"},
                                                          {BandType::ColumnHeader, "CabecalhoColunas"},
                                                          {BandType::Detail, "Detalhe"},
                                                          {BandType::Summary, "Sumario"},
                                                          {BandType::PageFooter, "RodapePagina"}};

// Positions and sizes are shown and typed in millimetres, as the layouts
// are measured, with the decimal comma; the report keeps its units.
QString millimetres(double units)
{
    return rtl::FormatFloat(u"0.00", unitsToMm(units)) + QStringLiteral(" mm");
}

// Turns typed text into report units, with or without the "mm" suffix and with a comma or a point:
// "12,50 mm" loses its suffix, becomes "12.50" and is read as 12.5. A thousands separator is
// refused, since "1.234,5" becomes "1.234.5", which is no number. With `positive` set, negative
// numbers are refused but zero passes.
double parseMillimetres(const QString& caption, const QString& value, bool positive)
{
    QString text = value.trimmed();
    if (text.endsWith(QStringLiteral("mm"), Qt::CaseInsensitive))
        text.chop(2);
    bool ok = false;
    const double n = text.replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || (positive && n < 0))
        throw ReportError(QStringLiteral("\"%1\" não é um valor válido para %2.").arg(value, caption));
    return mmToUnits(n);
}

// Takes the words flagText() writes, plus true/false, 1/0 and "nao" without its accent, ignoring
// case and outer spaces. Anything else throws, the empty text included, so a typing slip does not
// silently become "Não".
bool parseFlag(const QString& caption, const QString& value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"sim" || v == u"true" || v == u"1")
        return true;
    if (v == u"não" || v == u"nao" || v == u"false" || v == u"0")
        return false;
    throw ReportError(
        QStringLiteral("\"%1\" não é um valor válido para %2 (Sim ou Não).").arg(value, caption));
}

QString flagText(bool on)
{
    return on ? QStringLiteral("Sim") : QStringLiteral("Não");
}

// Gathers band and control names, going down into sub-reports, so that uniqueName() gives names
// that are free in the whole tree and not just in one report.
void collectNames(const Report& report, QStringList& names)
{
    for (Band* band : report.bands()) {
        names << band->name;
        for (const auto& c : band->controls()) {
            names << c->name;
            if (c->kind() == ControlKind::SubReport)
                collectNames(static_cast<const SubReport&>(*c).report(), names);
        }
    }
}

} // namespace

// Walks the report and then its sub-reports, each matched by its own sourceName without regard to
// case. The loop does not stop at a match, so of two pipelines with the same name the later one
// wins. Running it again with the same list gives the same binding, which lets refreshPreview()
// call it each time.
void bindSources(Report& report, const std::vector<DesignerPipeline>& sources)
{
    for (const DesignerPipeline& p : sources)
        if (!report.sourceName.isEmpty() && p.name.compare(report.sourceName, Qt::CaseInsensitive) == 0)
            report.setSource(p.source);
    for (Band* band : report.bands())
        for (const auto& c : band->controls())
            if (c->kind() == ControlKind::SubReport)
                bindSources(static_cast<SubReport&>(*c).report(), sources);
}

Designer::Designer(std::unique_ptr<Report>& report, QWidget* owner)
    : ui::Form(owner)
    , m_report(report)
{
    // m_report is a reference to the owner's pointer, so a report created here belongs to the
    // owner and is still there after the designer closes.
    if (!m_report)
        m_report = std::make_unique<Report>();
    setObjectName(QStringLiteral("RB_Designer"));
    setWindowTitle(QStringLiteral("Gerador de Relatórios"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    QMenu* file = menuBar->addMenu(QStringLiteral("&Arquivo"));
    SaveAction = file->addAction(QStringLiteral("&Salvar"));
    SaveAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAction->setVisible(false);
    SaveFileAction = file->addAction(QStringLiteral("Salvar como &arquivo..."));
    OpenFileAction = file->addAction(QStringLiteral("A&brir arquivo..."));
    file->addSeparator();
    QAction* closeAction = file->addAction(QStringLiteral("&Fechar"));
    // onSave is a public member that the owner sets after construction, so whether "Salvar" is
    // shown is decided each time the menu opens.
    connect(file, &QMenu::aboutToShow, this, [this] { SaveAction->setVisible(bool(onSave)); });
    QMenu* edit = menuBar->addMenu(QStringLiteral("&Editar"));
    QMenu* bands = edit->addMenu(QStringLiteral("Nova &banda"));
    for (const auto& [type, name] : kAddableBands) {
        QAction* a = bands->addAction(bandCaption(type));
        // The new band is selected after addBand() returns, because the tree rebuild inside it
        // puts back the former selection. `type = type` makes a copy for the lambda: a structured
        // binding cannot be captured by its plain name before C++20.
        ui::connectGuarded(a, &QAction::triggered, this,
                           [this, type = type](bool) { select(&addBand(type)); });
    }
    AddLabelAction = edit->addAction(QStringLiteral("Novo &texto"));
    AddFieldAction = edit->addAction(QStringLiteral("Inserir &campo"));
    DeleteAction = edit->addAction(QStringLiteral("E&xcluir"));
    DeleteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));

    auto* splitter = new QSplitter(this);
    auto* left = new QSplitter(Qt::Vertical, splitter);
    Tree = new QTreeWidget(left);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setHeaderLabel(QStringLiteral("Bandas e controles"));
    Properties = new QTableWidget(0, 2, left);
    Properties->setObjectName(QStringLiteral("Properties"));
    Properties->setHorizontalHeaderLabels({QStringLiteral("Propriedade"), QStringLiteral("Valor")});
    Properties->horizontalHeader()->setStretchLastSection(true);
    Properties->verticalHeader()->hide();
    Fields = new QTreeWidget(left);
    Fields->setObjectName(QStringLiteral("Fields"));
    Fields->setHeaderLabel(QStringLiteral("Dados"));
    Fields->setDragEnabled(true);
    Fields->setDragDropMode(QAbstractItemView::DragOnly);
    Tree->setDragDropMode(QAbstractItemView::DropOnly);
    Tree->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, so the filter goes there and
    // not on the tree itself. eventFilter() turns the drops into data texts.
    Tree->viewport()->installEventFilter(this);
    Pages = new QTabWidget(splitter);
    Pages->setObjectName(QStringLiteral("Pages"));
    DesignPage = new PreviewWidget(Pages);
    DesignPage->setObjectName(QStringLiteral("DesignPage"));
    Pages->addTab(DesignPage, QStringLiteral("Projeto"));
    auto* right = new QWidget(Pages);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Preview = new PreviewWidget(right);
    Preview->setObjectName(QStringLiteral("Preview"));
    m_status = new QLabel(right);
    m_status->setObjectName(QStringLiteral("PreviewStatus"));
    rightLayout->addWidget(Preview, 1);
    rightLayout->addWidget(m_status);
    Pages->addTab(right, QStringLiteral("Visualização"));
    // Index 1 is the page tabs: extra width goes to them and the left column keeps its size.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter);

    ui::connectGuarded(SaveAction, &QAction::triggered, this, [this](bool) { save(); });
    ui::connectGuarded(SaveFileAction, &QAction::triggered, this, [this](bool) {
        ui::SaveDialog dialog;
        dialog.Title = QStringLiteral("Salvar modelo");
        dialog.Filter = QStringLiteral("Modelo de relatório|*.json|Todos|*.*");
        dialog.DefaultExt = QStringLiteral("json");
        dialog.FileName = m_report->name;
        if (dialog.Execute())
            saveToFile(dialog.FileName);
    });
    ui::connectGuarded(OpenFileAction, &QAction::triggered, this, [this](bool) {
        ui::OpenDialog dialog;
        dialog.Title = QStringLiteral("Abrir modelo");
        dialog.Filter = QStringLiteral("Modelo de relatório|*.json|Todos|*.*");
        if (dialog.Execute())
            loadFromFile(dialog.FileName);
    });
    ui::connectGuarded(closeAction, &QAction::triggered, this, [this](bool) { close(); });
    ui::connectGuarded(AddLabelAction, &QAction::triggered, this, [this](bool) { select(&addLabel()); });
    ui::connectGuarded(AddFieldAction, &QAction::triggered, this, [this](bool) {
        QTreeWidgetItem* item = Fields->currentItem();
        // Top-level rows are pipelines and their children are fields, so a row without a parent is
        // no field to insert.
        if (!item || !item->parent())
            throw ReportError(QStringLiteral("Escolha um campo na lista de dados."));
        select(&addField(item->parent()->text(0), item->text(0)));
    });
    // A double click on a pipeline's row is passed over without an error, since that is also how a
    // tree row is opened and closed.
    ui::connectGuarded(Fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item && item->parent())
            select(&addField(item->parent()->text(0), item->text(0)));
    });
    ui::connectGuarded(DeleteAction, &QAction::triggered, this, [this](bool) { deleteSelected(); });
    // The one place where the selection pointers get a non-null value. Both are cleared first, so
    // at most one is set, and neither is set when the report's own row is current. Code that wants
    // to change the selection moves the tree's current item and lets this run.
    ui::connectGuarded(
        Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
            m_selectedBand = nullptr;
            m_selectedControl = nullptr;
            if (item && item->data(0, KindRole).toInt() == BandItem)
                m_selectedBand = static_cast<Band*>(item->data(0, PointerRole).value<void*>());
            if (item && item->data(0, KindRole).toInt() == ControlItem)
                m_selectedControl = static_cast<Control*>(item->data(0, PointerRole).value<void*>());
            showProperties();
            refreshDesign();
        });
    ui::connectGuarded(DesignPage, &PreviewWidget::pageClicked, this,
                       [this](const QPointF& point) { selectAt(point); });
    ui::connectGuarded(Properties, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // Filling the table emits this signal too. The flag tells that from typing; without it
        // showProperties() would cause setProperty(), which rebuilds the table and would start
        // over. Column 0 holds the captions.
        if (m_loadingProperties || column != 1)
            return;
        // Applied after the table's own signal: applying rebuilds the table.
        const QString caption = Properties->item(row, 0)->text();
        const QString value = Properties->item(row, 1)->text();
        // Caption and value are captured as copies, because the cells they came from may be
        // replaced before the timer fires. The timer has the designer as its context object, so
        // nothing runs if the form is destroyed first.
        auto apply = ui::guarded([this, caption, value] {
            try {
                setProperty(caption, value);
            } catch (...) {
                showProperties(); // the refused value goes back to the stored one
                throw;
            }
        });
        QTimer::singleShot(0, this, [apply]() mutable { apply(); });
    });

    // Called one by one instead of through changed(), which would mark a report just opened as
    // modified. refreshDesign() also creates m_design, which designView() and selectAt()
    // dereference without a check.
    rebuildTree();
    refreshDesign();
    refreshPreview();
}

Designer::~Designer() = default;

// Keeps the raw RowSource pointers without owning them: the sources must stay alive while the
// field list, addField() and the preview use them. Replacing the list does not count as a change
// to the report.
void Designer::setPipelines(std::vector<DesignerPipeline> pipelines)
{
    m_pipelines = std::move(pipelines);
    rebuildFields();
    refreshPreview();
}

// Affects the menu entries alone; saveToFile() and loadFromFile() can still be called from code.
void Designer::setAllowSaveToFile(bool allow)
{
    SaveFileAction->setVisible(allow);
    OpenFileAction->setVisible(allow);
}

Band* Designer::selectedBand() const
{
    return m_selectedBand;
}

Control* Designer::selectedControl() const
{
    return m_selectedControl;
}

// Looks for the item that carries this band and makes it current; the tree's signal then sets
// m_selectedBand and redraws the properties and the design page. A band that is not in the tree
// leaves the selection as it was.
void Designer::select(Band* band)
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == BandItem &&
            (*it)->data(0, PointerRole).value<void*>() == static_cast<void*>(band)) {
            Tree->setCurrentItem(*it);
            return;
        }
}

// Takes a Control*, so a Label* or DataText* is converted to the base pointer before the cast to
// void*. rebuildTree() stores the base pointer as well, and the two addresses can be compared.
void Designer::select(Control* control)
{
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        if ((*it)->data(0, KindRole).toInt() == ControlItem &&
            (*it)->data(0, PointerRole).value<void*>() == static_cast<void*>(control)) {
            Tree->setCurrentItem(*it);
            return;
        }
}

// For a control inside a sub-report this is the sub-report's band, so new controls go where the
// selected one is. With the report's row selected, or nothing, there is no target and the callers
// throw.
Band* Designer::targetBand() const
{
    if (m_selectedBand)
        return m_selectedBand;
    if (m_selectedControl)
        return m_selectedControl->band();
    return nullptr;
}

// Tries 1, 2, 3... and takes the first free number, so gaps are filled: with Texto1 and Texto3 in
// use the next label is Texto2. The number is added even when the bare prefix is free, and case
// counts in the comparison.
QString Designer::uniqueName(const QString& prefix) const
{
    QStringList names;
    collectNames(*m_report, names);
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!names.contains(name))
            return name;
    }
}

// Adds to the top report, even while a band of a sub-report is selected. The kind must be in
// kAddableBands, which is also where the name's prefix comes from. If a sub-report already has a
// "Detalhe1", a new detail band here is named "Detalhe2".
Band& Designer::addBand(BandType type)
{
    QString name;
    for (const auto& [t, n] : kAddableBands)
        if (t == type)
            name = QString::fromLatin1(n);
    if (name.isEmpty())
        throw ReportError(QStringLiteral("Bandas de grupo não são criadas por aqui."));
    if (m_report->band(type))
        throw ReportError(QStringLiteral("O relatório já tem a banda \"%1\".").arg(bandCaption(type)));
    Band& band = m_report->addBand(type, uniqueName(name), 40);
    changed();
    return band;
}

// The returned reference stays good after changed(), which replaces tree items and drawings but
// not the controls themselves. The label is not selected here; the menu action does that.
Label& Designer::addLabel()
{
    Band* band = targetBand();
    if (!band)
        throw ReportError(QStringLiteral("Escolha a banda onde o texto entra."));
    auto label = std::make_unique<Label>();
    label->name = uniqueName(QStringLiteral("Texto"));
    label->text = QStringLiteral("Texto");
    auto& added = static_cast<Label&>(band->appendControl(std::move(label)));
    changed();
    return added;
}

DataText& Designer::addField(const QString& pipeline, const QString& field)
{
    Band* band = targetBand();
    if (!band)
        throw ReportError(QStringLiteral("Escolha a banda onde o campo entra."));
    // The pipeline and the field are checked before anything is written, so a refused field leaves
    // the report as it was.
    const DesignerPipeline* source = nullptr;
    for (const DesignerPipeline& p : m_pipelines)
        if (p.name == pipeline)
            source = &p;
    if (!source || !source->source || source->source->fieldIndex(field) < 0)
        throw ReportError(QStringLiteral("O campo %1 não está nos dados %2.").arg(field, pipeline));
    // The report that owns the band, which may be a sub-report with data of its own. If it names
    // no data yet it takes this pipeline; otherwise the names must agree, ignoring case as
    // bindSources() does, because one report prints the rows of one source.
    Report& owner = band->report();
    if (owner.sourceName.isEmpty()) {
        owner.sourceName = pipeline;
        owner.setSource(source->source);
    } else if (owner.sourceName.compare(pipeline, Qt::CaseInsensitive) != 0) {
        throw ReportError(QStringLiteral("A banda %1 imprime os dados %2; o campo %3 é dos dados %4.")
                              .arg(band->name, owner.sourceName, field, pipeline));
    }
    auto text = std::make_unique<DataText>();
    text->name = uniqueName(field);
    text->field = field;
    auto& added = static_cast<DataText&>(band->appendControl(std::move(text)));
    changed();
    return added;
}

// Works through the selection: making the target current sets the band that addField() then asks
// targetBand() for. When addField() refuses the field, the target stays selected.
DataText& Designer::dropField(QTreeWidgetItem* field, QTreeWidgetItem* target)
{
    if (!field || !field->parent() || field->treeWidget() != Fields)
        throw ReportError(QStringLiteral("Escolha um campo na lista de dados."));
    if (!target || target->data(0, KindRole).toInt() == ReportItem)
        throw ReportError(QStringLiteral("Solte o campo sobre uma banda."));
    // `target` must not be used after addField(), whose changed() clears the tree and deletes its
    // items. The field's item survives, as the data list is not rebuilt there.
    Tree->setCurrentItem(target);
    DataText& added = addField(field->parent()->text(0), field->text(0));
    select(&added);
    return added;
}

bool Designer::eventFilter(QObject* watched, QEvent* event)
{
    // The form watches every event of the application, from its construction on.
    if (Tree && Fields && watched == Tree->viewport()) {
        // What the data list drags: its items, the one dragged being current.
        const bool fromFields = [&] {
            // Drag enter and drag move events derive from QDropEvent, so one cast covers the three
            // cases below and gives null for other events.
            auto* drag = dynamic_cast<QDropEvent*>(event);
            return drag && drag->mimeData() &&
                   drag->mimeData()->hasFormat(Fields->model()->mimeTypes().value(0));
        }();
        switch (event->type()) {
        case QEvent::DragEnter:
        // Accepted on each move as well as on entry. Returning true keeps the event from the
        // tree's own drop handling.
        case QEvent::DragMove:
            if (fromFields) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (fromFields) {
                auto* drop = static_cast<QDropEvent*>(event);
                // The drop position is relative to the viewport, which is what itemAt() expects. A
                // drop below the last row gives nullptr, and dropField() answers that with its
                // error.
                QTreeWidgetItem* target = Tree->itemAt(drop->position().toPoint());
                QTreeWidgetItem* field = Fields->currentItem();
                drop->acceptProposedAction();
                // Guarded because dropField() reports refusals by throwing, and an exception must
                // not pass through Qt's event delivery.
                ui::guard([&] { dropField(field, target); });
                return true;
            }
            break;
        default:
            break;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Clears the selection pointer before the object is removed: changed() hands the pointers on to
// the rebuilt tree and the design page, which must not get a deleted one. After a control, its
// band becomes the selection; after a band, nothing is selected.
bool Designer::deleteSelected()
{
    if (Control* control = m_selectedControl) {
        Band* band = control->band();
        m_selectedControl = nullptr;
        band->removeControl(control);
        changed();
        select(band);
        return true;
    }
    if (Band* band = m_selectedBand) {
        // Refused here as addBand() refuses to create them, so a group band cannot be lost without
        // a way to put it back.
        if (band->type() == BandType::GroupHeader || band->type() == BandType::GroupFooter)
            throw ReportError(QStringLiteral("Bandas de grupo não são excluídas por aqui."));
        m_selectedBand = nullptr;
        band->report().removeBand(band->type());
        changed();
        return true;
    }
    return false;
}

// Lists the control's properties, else the band's, else the report's. The captions are also the
// keys that setProperty() compares, so a caption changed here must be changed there too.
std::vector<std::pair<QString, QString>> Designer::properties() const
{
    std::vector<std::pair<QString, QString>> p;
    if (Control* c = m_selectedControl) {
        p = {{QStringLiteral("Nome"), c->name},
             {QStringLiteral("Esquerda"), millimetres(c->left)},
             {QStringLiteral("Topo"), millimetres(c->top)},
             {QStringLiteral("Largura"), millimetres(c->width)},
             {QStringLiteral("Altura"), millimetres(c->height)},
             {QStringLiteral("Visível"), flagText(c->visible)}};
        if (c->kind() == ControlKind::Label)
            p.emplace_back(QStringLiteral("Texto"), static_cast<Label*>(c)->text);
        if (c->kind() == ControlKind::DataText) {
            p.emplace_back(QStringLiteral("Campo"), static_cast<DataText*>(c)->field);
            p.emplace_back(QStringLiteral("Máscara"), static_cast<DataText*>(c)->mask);
        }
        return p;
    }
    // "Dados" belongs to the band's report, not to the band: editing it on one band changes it for
    // the others of that report.
    if (Band* b = m_selectedBand) {
        return {{QStringLiteral("Nome"), b->name},
                {QStringLiteral("Altura"), millimetres(b->height)},
                {QStringLiteral("Visível"), flagText(b->visible)},
                {QStringLiteral("Dados"), b->report().sourceName}};
    }
    return {{QStringLiteral("Nome"), m_report->name},
            {QStringLiteral("Dados"), m_report->sourceName},
            {QStringLiteral("Impressora"), m_report->page.printer}};
}

// Follows the same order as properties(): control, band, report. Values are parsed before they are
// assigned, so a refused one throws with the property unchanged and without reaching changed(). A
// width of "-5" is refused, while "-5" for the left edge is taken. Names are trimmed; a label's
// text and a mask are stored as typed, spaces included. A blank field name fails its condition and
// ends in the final error.
void Designer::setProperty(const QString& caption, const QString& value)
{
    if (Control* c = m_selectedControl) {
        if (caption == u"Nome")
            c->name = value.trimmed();
        else if (caption == u"Esquerda")
            c->left = parseMillimetres(caption, value, false);
        else if (caption == u"Topo")
            c->top = parseMillimetres(caption, value, false);
        else if (caption == u"Largura")
            c->width = parseMillimetres(caption, value, true);
        else if (caption == u"Altura")
            c->height = parseMillimetres(caption, value, true);
        else if (caption == u"Visível")
            c->visible = parseFlag(caption, value);
        else if (caption == u"Texto" && c->kind() == ControlKind::Label)
            static_cast<Label*>(c)->text = value;
        else if (caption == u"Campo" && c->kind() == ControlKind::DataText && !value.trimmed().isEmpty())
            static_cast<DataText*>(c)->field = value.trimmed();
        else if (caption == u"Máscara" && c->kind() == ControlKind::DataText)
            static_cast<DataText*>(c)->mask = value;
        else
            throw ReportError(QStringLiteral("\"%1\" não é um valor válido para %2.").arg(value, caption));
    } else if (Band* b = m_selectedBand) {
        if (caption == u"Nome")
            b->name = value.trimmed();
        else if (caption == u"Altura")
            b->height = parseMillimetres(caption, value, true);
        else if (caption == u"Visível")
            b->visible = parseFlag(caption, value);
        else if (caption == u"Dados")
            b->report().sourceName = value.trimmed();
        else
            throw ReportError(QStringLiteral("\"%1\" não é um valor válido para %2.").arg(value, caption));
    } else if (caption == u"Nome") {
        m_report->name = value.trimmed();
    } else if (caption == u"Dados") {
        m_report->sourceName = value.trimmed();
    } else if (caption == u"Impressora") {
        m_report->page.printer = value.trimmed();
    } else {
        throw ReportError(QStringLiteral("\"%1\" não é um valor válido para %2.").arg(value, caption));
    }
    changed();
}

void Designer::save()
{
    if (!onSave)
        return;
    onSave(*m_report);
    // Cleared only after onSave returns, so a store that throws leaves the report marked as
    // modified.
    m_modified = false;
}

void Designer::saveToFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(saveTemplate(*m_report)) < 0)
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(fileName));
    // The template field is where the owner keeps the report: a copy in a
    // file leaves what it has not stored yet still to be saved there.
}

void Designer::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Não foi possível abrir o arquivo %1.").arg(fileName));
    // Parsed into a separate report first: if the template cannot be read, the exception leaves
    // the current report and selection untouched.
    std::unique_ptr<Report> loaded = loadTemplate(file.readAll());
    // The template keeps the name its owner finds it by.
    loaded->name = m_report->name;
    // The move below destroys the old report with its bands and controls, so the pointers to them
    // are dropped before it.
    m_selectedBand = nullptr;
    m_selectedControl = nullptr;
    m_report = std::move(loaded);
    changed();
}

// The common end of an edit. The tree comes first because rebuilding it restores the selection
// that the design page marks. The design page is then drawn again even if nothing is selected,
// which replaces a view that may still point at removed bands or controls.
void Designer::changed()
{
    m_modified = true;
    rebuildTree();
    refreshDesign();
    refreshPreview();
}

// Draws a whole new view instead of adjusting the old one, since its rectangles and its pointers
// have to match the report as it is now. It runs on a change of selection too, because the mark is
// part of the drawing.
void Designer::refreshDesign()
{
    m_design = std::make_shared<DesignView>(report::designView(*m_report, m_selectedBand, m_selectedControl));
    // The page keeps its place: the document shares the view's lifetime.
    DesignPage->replaceDocument(std::shared_ptr<const Document>(m_design, &m_design->document));
}

// Asks for a control before a band, as a point on a control normally lies in its band's area too.
// A point on neither leaves the selection alone.
bool Designer::selectAt(const QPointF& point)
{
    // The view draws this designer's own report: what it found is ours to select.
    if (const Control* control = m_design->controlAt(point)) {
        select(const_cast<Control*>(control));
        return true;
    }
    if (const Band* band = m_design->bandAt(point)) {
        select(const_cast<Band*>(band));
        return true;
    }
    return false;
}

// Remembers the selection, builds new items from the report and selects the same object again. The
// old pointers are only compared with those in the new tree, so one that is no longer there simply
// finds no item.
void Designer::rebuildTree()
{
    Band* band = m_selectedBand;
    Control* control = m_selectedControl;
    m_selectedBand = nullptr;
    m_selectedControl = nullptr;
    {
        // Without the block, clearing the tree would report current item changes while its items
        // are going away. The block ends with this scope, so that the select() below does reach
        // the handler that sets the pointers.
        const QSignalBlocker block(Tree);
        Tree->clear();
        // A std::function rather than a plain lambda, because it calls itself to put a
        // sub-report's bands under the sub-report's item.
        std::function<void(QTreeWidgetItem*, Report&)> addReport = [&](QTreeWidgetItem* item, Report& r) {
            for (Band* b : r.bands()) {
                auto* bi =
                    new QTreeWidgetItem(item, {bandCaption(b->type()) + QStringLiteral(": ") + b->name});
                bi->setData(0, KindRole, int(BandItem));
                bi->setData(0, PointerRole, QVariant::fromValue<void*>(b));
                for (const auto& c : b->controls()) {
                    QString text = kindCaption(c->kind()) + QStringLiteral(": ") + c->name;
                    // A data text also shows its field, for example "Campo: NOME1 [NOME]".
                    if (c->kind() == ControlKind::DataText)
                        text += QStringLiteral(" [") + static_cast<DataText&>(*c).field + u']';
                    auto* ci = new QTreeWidgetItem(bi, {text});
                    ci->setData(0, KindRole, int(ControlItem));
                    ci->setData(0, PointerRole, QVariant::fromValue<void*>(c.get()));
                    if (c->kind() == ControlKind::SubReport)
                        addReport(ci, static_cast<SubReport&>(*c).report());
                }
            }
        };
        auto* root = new QTreeWidgetItem(
            Tree, {m_report->name.isEmpty() ? QStringLiteral("Relatório") : m_report->name});
        root->setData(0, KindRole, int(ReportItem));
        addReport(root, *m_report);
        Tree->expandAll();
    }
    // The selection stays on what is still there.
    if (control)
        select(control);
    else if (band)
        select(band);
    // With nothing selected again the handler has not run, so the table is filled here with the
    // report's own properties.
    if (!m_selectedBand && !m_selectedControl)
        showProperties();
}

// Builds two levels, pipelines with their fields below them; the insert, double click and drop
// code tells them apart by whether an item has a parent. A pipeline without a source is listed
// with no fields.
void Designer::rebuildFields()
{
    Fields->clear();
    for (const DesignerPipeline& p : m_pipelines) {
        auto* item = new QTreeWidgetItem(Fields, {p.name});
        if (p.source)
            for (int i = 0; i < p.source->fieldCount(); ++i)
                new QTreeWidgetItem(item, {p.source->fieldName(i)});
    }
    Fields->expandAll();
}

void Designer::showProperties()
{
    // Set while the cells are filled, so that the cellChanged signals from setItem() are not taken
    // for typed values.
    m_loadingProperties = true;
    const auto props = properties();
    Properties->setRowCount(int(props.size()));
    for (int i = 0; i < int(props.size()); ++i) {
        auto* caption = new QTableWidgetItem(props[std::size_t(i)].first);
        // Captions are read back as keys when a value is edited, so they must not be editable.
        caption->setFlags(caption->flags() & ~Qt::ItemIsEditable);
        Properties->setItem(i, 0, caption);
        Properties->setItem(i, 1, new QTableWidgetItem(props[std::size_t(i)].second));
    }
    m_loadingProperties = false;
}

// Binds the sources again before generating, so a data name just typed, or a template just loaded,
// prints from the current pipelines. An error while generating empties the preview and puts its
// message in the status line instead of reaching the caller, so an edit succeeds even if the
// report cannot be printed yet.
void Designer::refreshPreview()
{
    bindSources(*m_report, m_pipelines);
    try {
        Preview->setDocument(std::make_shared<Document>(generate(*m_report)));
        m_status->setText(Preview->statusText());
    } catch (const std::exception& e) {
        // A half-made report is normal while designing: say why it does not print.
        Preview->setDocument(nullptr);
        m_status->setText(QString::fromUtf8(e.what()));
    }
}

QString Designer::previewStatus() const
{
    return m_status->text();
}

} // namespace report
