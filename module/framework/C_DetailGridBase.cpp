/*
 * Runs a modal editor over one record of a caller's query, from opening it to saving or deleting
 * it in a transaction. The entry methods set MainTable, prepare the record or the locks and show
 * the window; Novo, Altera and Cancela then use MainTable without testing it. Saves go through the
 * virtual Grava to GravaTransacao, and closing asks about unsaved changes first. For a user
 * without update rights, TravaObjetos disables the controls and keeps their former states in
 * SavedObjects until RestauraObjetos gives them back.
 */
#include "module/framework/C_DetailGridBase.h"

#include "module/framework/C_Direitos.h"
#include "module/framework/C_Global_Form.h"
#include "module/framework/C_TeclaEnter.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

namespace {

// Dynamic property in which a grid keeps its edit triggers while it is read-only.
const char* const kEditTriggers = "korda_editTriggers";

// Compares the class name itself, so a derived class with its own meta-object does not match, as
// it would with qobject_cast.
bool exactClass(const QObject* object, const char* className)
{
    return qstrcmp(object->metaObject()->className(), className) == 0;
}

// An action counts when at least one QMenu holds it; separators and actions placed on a toolbar
// alone do not.
bool isMenuItem(const QAction* action)
{
    if (action->isSeparator() || !exactClass(action, "QAction"))
        return false;
    for (QObject* owner : action->associatedObjects())
        if (qobject_cast<QMenu*>(owner))
            return true;
    return false;
}

// The data grids of a form: table views the form's code created.
QTableView* dataGrid(QObject* object)
{
    // Qt gives its internal views names starting with "qt_", such as the table inside a calendar
    // widget; those are left out.
    auto* grid = qobject_cast<QTableView*>(object);
    return grid && !grid->objectName().startsWith(QLatin1String("qt_")) ? grid : nullptr;
}

bool gridReadOnly(const QTableView* grid)
{
    return grid->editTriggers() == QAbstractItemView::NoEditTriggers;
}

void setGridReadOnly(QTableView* grid, bool readOnly)
{
    // Without this return, locking a grid that is already read-only would keep NoEditTriggers as
    // its former triggers, and unlocking could not make it editable again.
    if (readOnly == gridReadOnly(grid))
        return;
    if (readOnly) {
        grid->setProperty(kEditTriggers, int(grid->editTriggers()));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    } else {
        // A grid with no kept triggers gets a default set: double click, edit key or any key.
        const QVariant kept = grid->property(kEditTriggers);
        grid->setEditTriggers(kept.isValid()
                                  ? QAbstractItemView::EditTriggers(kept.toInt())
                                  : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed);
    }
}

// A data-aware edit box: its pending value reaches the field when it loses focus.
bool isDataEdit(const QWidget* control)
{
    return qobject_cast<const QLineEdit*>(control) != nullptr;
}

bool isEditing(const db::Query* table)
{
    return table && (table->State() == db::DataSetState::Insert || table->State() == db::DataSetState::Edit);
}

// Whether the current record differs from its stored state: in edit, a field
// whose value differs from the one read; in insert, a field whose value
// differs from the record as shown (shown, one value per field), or, without
// it, any field with a value.
bool recordChanged(const db::Query& table, const std::vector<QString>& shown)
{
    // An empty table still counts in insert state, where the new record may be its first.
    if (!table.Active() || (table.IsEmpty() && table.State() != db::DataSetState::Insert))
        return false;
    // The shown values serve as baseline when there is one for each field; the empty list Novo
    // leaves falls back to the null test.
    const bool baseline = shown.size() == std::size_t(table.FieldCount());
    for (int i = 0; i < table.FieldCount(); ++i) {
        const db::Field& field = table.Fields(i);
        if (table.State() == db::DataSetState::Edit &&
            field.Value().toString() != field.OldValue().toString())
            return true;
        // With a baseline, a field shown as "1" and still "1" is no change, while "2" is. Without
        // one, that same "1" would already count as a change.
        if (table.State() == db::DataSetState::Insert &&
            (baseline ? field.Value().toString() != shown[std::size_t(i)] : !field.IsNull()))
            return true;
    }
    return false;
}

// A data-aware control holding typed text not yet written to its field.
bool textoPendente(QWidget* control)
{
    // A null control gives a null cast and so false, which lets the caller pass ActiveControl()
    // untested.
    auto* aware = dynamic_cast<ui::DataAware*>(control);
    return aware && aware->dataLink().modified();
}

} // namespace

TF_DetailGridBase::TF_DetailGridBase(QWidget* AOwner, const Textos& textos)
    : ui::Form(AOwner)
    , m_textos(textos)
{
    // Fills the inherited toolbar part of this object; it comes first because the buttons below
    // are added to ToolBar1.
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    B_Novo = AdicionaBotao(ToolBar1, QStringLiteral("B_Novo"), QStringLiteral("&Novo"), textos.novoHint);
    B_Grava = AdicionaBotao(ToolBar1, QStringLiteral("B_Grava"), QStringLiteral("&Grava"), textos.gravaHint);
    B_Sair = AdicionaBotao(ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), textos.sairHint);

    PopupMenu1 = CriaMenuForm(this, QStringLiteral("PopupMenu1"));
    Novo1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Novo1"), QStringLiteral("&Novo"),
                             QKeySequence(Qt::Key_Insert));
    Grava1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Grava1"), QStringLiteral("&Grava"),
                              QKeySequence(Qt::CTRL | Qt::Key_S));
    N1 = AdicionaSeparadorMenu(PopupMenu1, QStringLiteral("N1"));
    Sair1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Sair1"), QStringLiteral("&Sair"),
                             QKeySequence(Qt::Key_Escape));

    // Not the form's menu: a descendant attaches it to its detail grids.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const auto gridItem = [this](const char* name, const char* caption, const QKeySequence& key) {
        auto* item = new QAction(QString::fromUtf8(caption), PopupMenu2);
        item->setObjectName(QString::fromUtf8(name));
        item->setShortcut(key);
        // With this context the shortcut does not compete with the form's menu, where Insert
        // already means Novo1. FormKeyDown triggers these items itself when the focus is in the
        // grid.
        item->setShortcutContext(Qt::WidgetShortcut);
        PopupMenu2->addAction(item);
        return item;
    };
    Adiciona1 = gridItem("Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert));
    Modifica1 = gridItem("Modifica1", "&Modifica", textos.modificaAtalho);
    Exclui1 = gridItem("Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // The handlers call virtual methods, so descendants' overrides run without connecting again.
    LigaClique(B_Novo, [this](QObject* sender) { B_NovoClick(sender); });
    LigaClique(B_Grava, [this](QObject* sender) { B_GravaClick(sender); });
    LigaClique(B_Sair, [this](QObject* sender) { B_SairClick(sender); });
    // The menu items click the buttons instead of calling the methods, and a disabled button
    // ignores click(), so disabling the button also stops its menu item.
    LigaClique(Novo1, [this](QObject*) { B_Novo->click(); });
    LigaClique(Grava1, [this](QObject*) { B_Grava->click(); });
    LigaClique(Sair1, [this](QObject*) { B_Sair->click(); });

    OnShow = [this](QObject* sender) { FormShow(sender); };
    OnActivate = [this](QObject* sender) { FormActivate(sender); };
    OnClose = [this](QObject* sender, ui::CloseAction& action) { FormClose(sender, action); };
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    OnKeyDown = [this](QObject* sender, int& key, Qt::KeyboardModifiers shift) {
        FormKeyDown(sender, key, shift);
    };

    // FormCreate.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    // Zero means that no lock is in force; once TravaObjetos has run, the count is at least 1.
    SavedObjectsCount = 0;
}

db::Database& TF_DetailGridBase::BancoDe(const db::Query& query) const
{
    db::Database* database = query.GetDatabase();
    if (!database)
        throw std::logic_error("The editor's main table has no database");
    return *database;
}

void TF_DetailGridBase::LeDireitos()
{
    const TDireitosUsuario direitos = LeDireitosUsuario(BancoDe(*MainTable));
    NO_Insert = direitos.NO_Insert;
    NO_Update = direitos.NO_Update;
    NO_Delete = direitos.NO_Delete;
}

// Shows the window and, on both the normal and the exception path, cancels a record still in
// insert or edit, so the caller's query is not left in an editing state.
void TF_DetailGridBase::MostraModal()
{
    try {
        ShowModal();
    } catch (...) {
        if (isEditing(MainTable))
            MainTable->Cancel();
        throw;
    }
    // A record the user left without saving is dropped from the list.
    if (isEditing(MainTable))
        MainTable->Cancel();
}

// Undoes an earlier view-only lock before inserting, since the same window may have been shown
// locked for another record.
void TF_DetailGridBase::NovoRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    RestauraObjetos();
    MainTable = &MTable;
    SaveObjectsNow = false;
    Novo();
    MostraModal();
}

void TF_DetailGridBase::AlteraRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    LeDireitos();
    // TravaObjetos moves the show handler into slot 0; it is put back here so that this showing
    // has it again.
    if (!OnShow && !SavedObjects.empty())
        OnShow = SavedObjects[0].OnShow;
    // Without update rights the record still opens, but the request set here makes showEvent or
    // FormActivate lock the controls.
    SaveObjectsNow = NO_Update;
    Altera();
    MostraModal();
}

// Shows the record without putting it in edit, with the save and new controls disabled for the
// duration. They are restored on an exception too, or the window would stay locked for its next
// use.
void TF_DetailGridBase::ConsultaRegistro(db::Query& MTable)
{
    MainTable = &MTable;
    QObject* const locked[] = {B_Grava, B_Novo, Grava1, Novo1};
    bool before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = locked[i]->property("enabled").toBool();
        locked[i]->setProperty("enabled", false);
    }
    const auto restore = [&] {
        // If B_Novo was disabled beforehand, it stays so when m_consultaRestauraEstado is true and
        // comes back enabled when it is false.
        for (int i = 0; i < 4; ++i)
            locked[i]->setProperty("enabled", m_consultaRestauraEstado ? before[i] : true);
    };
    try {
        ShowModal();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TF_DetailGridBase::Novo()
{
    // The old baseline belongs to the previous record; emptying it also lets showEvent take a new
    // one.
    m_registroNovo.clear();
    MainTable->Insert();
}

void TF_DetailGridBase::Altera()
{
    MainTable->Edit();
}

void TF_DetailGridBase::Cancela()
{
    MainTable->CancelUpdates();
}

void TF_DetailGridBase::Grava()
{
    GravaTransacao();
}

// Posts the record, applies the cached updates and runs OnCommit(false) inside one transaction. A
// failure at any of these steps rolls back and reaches the caller as the same exception.
void TF_DetailGridBase::GravaTransacao()
{
    // A form without a main table has nothing this save could write.
    if (!MainTable)
        throw std::runtime_error("Atenção! Este formulário não possui registro para gravar.");
    db::Database& database = BancoDe(*MainTable);
    // The save commits only the work it started: joining a transaction that
    // another routine left open would commit that routine's work as well.
    if (database.InTransaction())
        throw std::runtime_error(
            QStringLiteral(
                "Atenção! Existe uma transação em aberto no banco de dados. O registro não foi gravado.")
                .toStdString());
    database.StartTransaction();
    try {
        MainTable->Post();
        MainTable->ApplyUpdates();
        OnCommit(false);
        // OnCommit may have ended the transaction itself, so the commit depends on one still being
        // open.
        if (database.InTransaction())
            database.Commit();
    } catch (...) {
        if (database.InTransaction())
            database.Rollback();
        // Back to edit state, so the user can correct the values and save again.
        Altera();
        throw;
    }
    // The cached updates are released after the database commit; doing it earlier would leave the
    // error path without them.
    MainTable->CommitUpdates();
}

// Deletes without asking; the question belongs to the callers. OnCommit receives true here, which
// tells a handler that this is a deletion and not a save.
void TF_DetailGridBase::ExcluiRegistroConfirmado(db::Query& MTable)
{
    MainTable = &MTable;
    db::Database& database = BancoDe(*MainTable);
    if (database.InTransaction())
        throw std::runtime_error(
            QStringLiteral(
                "Atenção! Existe uma transação em aberto no banco de dados. O registro não foi excluído.")
                .toStdString());
    database.StartTransaction();
    try {
        MainTable->Delete();
        MainTable->ApplyUpdates();
        OnCommit(true);
        if (database.InTransaction())
            database.Commit();
    } catch (...) {
        if (database.InTransaction())
            database.Rollback();
        // Dropping the cached deletion brings the record back into the list after the rollback.
        Cancela();
        throw;
    }
    MainTable->CommitUpdates();
}

// Stores the focused edit's text and runs its exit handler as a direct call, so that a validation
// error reaches the caller and can stop the save. Does nothing when the focus is not in a line
// edit.
void TF_DetailGridBase::ExecutaOnExit()
{
    QWidget* edit = ActiveControl();
    if (!edit || !isDataEdit(edit))
        return;
    // The handler is taken off before the focus moves; otherwise it would run once on the focus
    // change and again in the call below.
    ui::ControlEvents* events = ui::findEvents(edit);
    ui::Event<QObject*>::Handler exit = events ? events->OnExit.take() : nullptr;
    const auto giveBack = [&] {
        if (events)
            events->OnExit = exit;
        // The exit handler may have disabled or hidden the edit, in which case the focus is not
        // returned to it.
        if (edit->isEnabled() && edit->isVisibleTo(this) && (edit->focusPolicy() & Qt::TabFocus))
            edit->setFocus(Qt::OtherFocusReason);
    };
    // Losing focus stores the edit's text into its field, with no handler run.
    setActiveControl(nullptr);
    try {
        if (exit)
            exit(edit);
    } catch (...) {
        giveBack();
        throw;
    }
    giveBack();
}

// Reports changes for a table with cached updates and a user allowed to update: either updates
// already waiting, or a current record that differs from its stored or shown state.
bool TF_DetailGridBase::DadosAlterados() const
{
    return MainTable && !NO_Update && MainTable->CachedUpdates() &&
           (MainTable->UpdatesPending() || recordChanged(*MainTable, m_registroNovo));
}

// Keeps the new record's values as first shown, defaults included, so that closing an untouched
// record raises no question. In any other state the baseline is left empty.
void TF_DetailGridBase::GuardaRegistroNovo()
{
    m_registroNovo.clear();
    if (!MainTable || MainTable->State() != db::DataSetState::Insert)
        return;
    for (int i = 0; i < MainTable->FieldCount(); ++i)
        m_registroNovo.push_back(MainTable->Fields(i).Value().toString());
}

void TF_DetailGridBase::PerguntaGravarAoFechar(ui::CloseAction& Action)
{
    // Text typed in the focused control but not yet in its field is checked separately, since the
    // field comparison cannot see it.
    if (!DadosAlterados() && !(MainTable && !NO_Update && textoPendente(ActiveControl())))
        return;
    switch (ui::MessageDlg(m_textos.perguntaAlterado, ui::mtConfirmation, ui::mbYesNoCancel)) {
    case ui::mrCancel:
        Action = ui::CloseAction::caNone;
        break;
    case ui::mrYes:
        try {
            Grava();
        } catch (...) {
            // A failed save keeps the window open with the user's values, and the error still goes
            // on to be reported.
            Action = ui::CloseAction::caNone;
            throw;
        }
        break;
    case ui::mrNo:
        Cancela();
        break;
    // Any other answer is handled as Cancel, so no data is dropped without an explicit No.
    default:
        Action = ui::CloseAction::caNone;
        break;
    }
}

// Saves before inserting, so a failed save leaves the current record in place. The window is
// already visible, so the show handler and the baseline, which otherwise come with showing it, are
// run by hand.
void TF_DetailGridBase::B_NovoClick(QObject* Sender)
{
    Grava();
    Novo();
    if (OnShow)
        OnShow(Sender);
    GuardaRegistroNovo();
}

void TF_DetailGridBase::B_GravaClick(QObject*)
{
    // An exception here skips close(), and the window stays open.
    Grava();
    close();
}

void TF_DetailGridBase::B_SairClick(QObject*)
{
    close();
}

void TF_DetailGridBase::FormShow(QObject*)
{
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->focusPolicy() != Qt::NoFocus)
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

// Carries out a pending lock request. It is reached from both window activation and showEvent; the
// first to find the window visible does the work and clears the request.
void TF_DetailGridBase::FormActivate(QObject*)
{
    if (!SaveObjectsNow || !isVisible())
        return;
    TravaObjetos();
}

void TF_DetailGridBase::showEvent(QShowEvent* event)
{
    // The base show goes first, so the baseline holds the values as they stand after it.
    ui::Form::showEvent(event);
    // Once per new record: a later show (the window restored) must not make
    // what was typed meanwhile the record as shown.
    if (!event->spontaneous() && m_registroNovo.empty())
        GuardaRegistroNovo();
    // The read-only lock must not depend on the window system activating the
    // window; FormActivate does it at most once per request.
    if (SaveObjectsNow)
        ui::guard([&] { FormActivate(this); });
}

void TF_DetailGridBase::FormClose(QObject*, ui::CloseAction& Action)
{
    PerguntaGravarAoFechar(Action);
}

void TF_DetailGridBase::FormKeyPress(QObject*, QChar& Key)
{
    // Clearing the key after TrataEnter has handled it keeps Enter from also acting on the
    // control.
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::GradeColunaMemoMantem))
        Key = QChar();
}

// Gives the grid menus their shortcuts: finds the grid holding the focus and triggers the enabled
// item whose shortcut was pressed. With no match the key passes on unchanged.
void TF_DetailGridBase::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers Shift)
{
    QWidget* focused = ActiveControl();
    if (!focused)
        return;
    // The keypad flag is removed so that, for example, Insert on the keypad matches a plain Insert
    // shortcut.
    const QKeySequence pressed(QKeyCombination(Shift & ~Qt::KeypadModifier, static_cast<Qt::Key>(Key)));
    for (const auto& [grid, menu] : m_menusGrade) {
        // A cell editor is a descendant of the grid, so the focus there counts as being in the
        // grid.
        if (!grid || !menu || (focused != grid && !grid->isAncestorOf(focused)))
            continue;
        for (QAction* item : menu->actions()) {
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed && item->isEnabled()) {
                // The key is consumed before the item runs, and the return keeps a second menu
                // from answering the same press.
                Key = 0;
                item->trigger();
                return;
            }
        }
    }
}

// Connects the menu both ways: a right click opens it, and the stored pair lets FormKeyDown find
// its shortcuts.
void TF_DetailGridBase::LigaMenuGrade(QWidget* grid, QMenu* menu)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint& at) { menu->popup(grid->mapToGlobal(at)); });
    m_menusGrade.emplace_back(grid, menu);
}

// Gives each locked control its former state and then empties the list, so the next lock records
// fresh states. Slot 0 holds the show handler, which is why the controls start at index 1.
void TF_DetailGridBase::RestauraObjetos()
{
    if (SavedObjectsCount <= 0)
        return;
    if (SavedObjects[0].OnShow)
        OnShow = SavedObjects[0].OnShow;
    for (int i = 1; i < SavedObjectsCount; ++i) {
        TSavedObject& saved = SavedObjects[std::size_t(i)];
        if (!saved.SavedObject)
            continue;
        if (saved.SavedClass == QLatin1String("TSpeedButton") ||
            saved.SavedClass == QLatin1String("TMenuItem"))
            saved.SavedObject->setProperty("enabled", saved.Enabled);
        else if (auto* grid = qobject_cast<QTableView*>(saved.SavedObject.data()))
            setGridReadOnly(grid, saved.ReadOnly);
    }
    SavedObjectsCount = 0;
    SavedObjects.clear();
}

// Makes the window view-only: records each button, menu item and data grid with its present state,
// then disables it or makes it read-only.
void TF_DetailGridBase::TravaObjetos()
{
    if (SavedObjects.empty())
        SavedObjects.resize(1);
    // The show handler is moved out, not copied; AlteraRegistro and RestauraObjetos bring it back
    // from this slot.
    if (OnShow)
        SavedObjects[0].OnShow = OnShow.take();
    // A lock already in force is not taken again, since that would record the disabled states as
    // the original ones.
    if (SavedObjectsCount <= 0) {
        // Every qualifying control is kept: a view-only showing that left one
        // enabled would let the record be saved.
        SavedObjects.resize(1);
        SavedObjectsCount = 1;
        for (QObject* object : findChildren<QObject*>()) {
            TSavedObject saved;
            saved.SavedObject = object;
            // B_Sair, and Sair1 below, stay enabled so that the user can still leave the window.
            if (exactClass(object, "QToolButton") && object != B_Sair) {
                saved.SavedClass = QStringLiteral("TSpeedButton");
                saved.Enabled = object->property("enabled").toBool();
                object->setProperty("enabled", false);
            } else if (auto* item = qobject_cast<QAction*>(object);
                       item && item != Sair1 && isMenuItem(item)) {
                saved.SavedClass = QStringLiteral("TMenuItem");
                saved.Enabled = item->isEnabled();
                item->setEnabled(false);
            } else if (QTableView* grid = dataGrid(object)) {
                saved.SavedClass = QStringLiteral("TDBGrid");
                saved.ReadOnly = gridReadOnly(grid);
                setGridReadOnly(grid, true);
            } else {
                continue;
            }
            SavedObjects.push_back(saved);
            ++SavedObjectsCount;
        }
    }
    SaveObjectsNow = false;
}
