#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Form.h"

#include <QChar>
#include <QPointer>

#include <functional>
#include <vector>

class QAction;
class QMenu;
class QToolButton;

namespace db {
class Database;
class Query;
} // namespace db

// A control's state kept while the editor shows a record read-only.
struct TSavedObject {
    QPointer<QObject> SavedObject;
    QString SavedClass; // "TSpeedButton", "TMenuItem" or "TDBGrid"
    bool Enabled = false;
    bool ReadOnly = false;
    ui::Event<QObject*>::Handler OnShow; // entry 0: the form's show handler
};

// What the two record-editor bases share: the components, the edit protocol
// (NovoRegistro, AlteraRegistro, ExcluiRegistro, ConsultaRegistro), the save
// transaction and the read-only showing. TF_DetailGrid2 and TF_DetailGrid5
// fix the texts and the differences of each line; editors derive from those.
//
// A derived editor declares its controls on Panel_Client, its rules in the
// events of the list's query (BeforePost...), and, where the save must do
// more inside the transaction, assigns OnCommit:
//
//     OnCommit = [this](bool exclusao) { if (!exclusao) GravaItens(); };
class TF_DetailGridBase : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    // Components.
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Grava = nullptr;
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Grava1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Sair1 = nullptr;
    // For descendants' detail grids (see LigaMenuGrade); no handlers here.
    QMenu* PopupMenu2 = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Modifica1 = nullptr;
    QAction* Exclui1 = nullptr;

    // Fields.
    db::Query* MainTable = nullptr;
    QWidget* FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Runs inside the save (false) or delete (true) transaction, after the
    // cached updates were applied and before the commit; an exception in it
    // rolls everything back.
    std::function<void(bool)> OnCommit;
    std::function<void()> OnCancel; // declared for descendants; never called here
    QString LogKorda;
    std::vector<TSavedObject> SavedObjects; // entry 0 and one per locked control
    int SavedObjectsCount = 0;
    bool SaveObjectsNow = false;

    // The edit protocol, called by list forms (and parent editors) with
    // their own cached-updates query.
    void NovoRegistro(db::Query& MTable);
    void AlteraRegistro(db::Query& MTable);
    void ConsultaRegistro(db::Query& MTable);

    virtual void Novo();
    void Altera();
    virtual void Grava();
    void Cancela();
    // Runs the exit handler of the focused data edit before a save.
    void ExecutaOnExit();

    // Handlers; descendants override and call the inherited one.
    virtual void B_NovoClick(QObject* Sender);
    virtual void B_GravaClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormActivate(QObject* Sender);
    virtual void FormClose(QObject* Sender, ui::CloseAction& Action);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Gives a detail grid the pop-up menu `menu` (PopupMenu2 as a rule):
    // right click opens it and, while the grid has focus, its items'
    // short-cuts come before the form's (Ins adds a row there, not a record).
    void LigaMenuGrade(QWidget* grid, QMenu* menu);

protected:
    struct Textos {
        QString novoHint, gravaHint, sairHint;
        QString perguntaExclusao, perguntaAlterado;
        QKeySequence modificaAtalho;
    };
    TF_DetailGridBase(QWidget* AOwner, const Textos& textos);

    // The delete transaction shared by both lines' ExcluiRegistro.
    void ExcluiRegistroConfirmado(db::Query& MTable);
    // The save transaction without the exit handler of the focused edit.
    void GravaTransacao();
    // Close prompt; runs Grava on Yes, Cancela on No, keeps the form on Cancel.
    void PerguntaGravarAoFechar(ui::CloseAction& Action);
    bool DadosAlterados() const;
    void LeDireitos();
    void MostraModal();

    void showEvent(QShowEvent* event) override;

    Textos m_textos;
    // After ConsultaRegistro: give the four controls their earlier state
    // (5 line) instead of enabling them (classic line).
    bool m_consultaRestauraEstado = false;

private:
    // The new record as the form showed it, defaults included: a new record
    // left as shown is no change to save.
    void GuardaRegistroNovo();
    std::vector<QString> m_registroNovo;

    void RestauraObjetos();
    void TravaObjetos();
    db::Database& BancoDe(const db::Query& query) const;
    std::vector<std::pair<QPointer<QWidget>, QPointer<QMenu>>> m_menusGrade;
};
