#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Form.h"

#include <QChar>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TF_FiltroGlobal2;

// The list form of the newer line. It owns its main query MainTable (cached
// updates, written by UPD_MainTable, shown through DS_MainTable): a
// descendant sets its database and text and fills the update component's
// statements. The buttons follow the rights and whether MainTable has rows
// (Ativa_Desativa_Botoes runs after MainTable opens, posts or deletes).
class TF_EntryGrid5 : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* AOwner = nullptr);
    ~TF_EntryGrid5() override;

    QAction* Template_Separator1 = nullptr;
    QToolButton* B_Novo = nullptr;
    QToolButton* B_Altera = nullptr;
    QToolButton* B_Exclui = nullptr;
    QAction* Template_Separator2 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Pesquisa_Principal = nullptr;
    QToolButton* B_Filtro = nullptr;
    QToolButton* B_Print = nullptr;
    QAction* Template_Separator3 = nullptr;
    QToolButton* B_Sair = nullptr;

    QMenu* PopupMenu1 = nullptr;
    QAction* Novo1 = nullptr;
    QAction* Altera1 = nullptr;
    QAction* Exclui1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Filtro1 = nullptr;
    QAction* Imprime1 = nullptr;
    QAction* N2 = nullptr;
    QAction* Sair1 = nullptr;

    db::Query MainTable;
    db::UpdateSql UPD_MainTable;
    db::DataSource DS_MainTable;
    // The criteria of the last accepted filter, for the next filter dialog.
    db::MemDataset Q_Criterio_Filtro2;
    // The text of the listing's title, before the form's caption.
    QString IDS_0 = QStringLiteral("Listagem ");
    // The filter dialog while it is open.
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    QTableView* Grid = nullptr;
    QString Log_Korda;

    void Ativa_Desativa_Botoes();
    // Title click on a grid over `query`, by markers.
    void CliqueTitulo(db::Query& query, const QString& campo);

    virtual void B_FiltroClick(QObject* Sender);
    virtual void B_PrintClick(QObject* Sender);
    virtual void FormShow(QObject* Sender);
    virtual void FormClose(QObject* Sender, ui::CloseAction& Action);
    virtual void B_AlteraClick(QObject* Sender);
    virtual void B_ExcluiClick(QObject* Sender);
    virtual void B_LocalizaClick(QObject* Sender);
    virtual void B_SairClick(QObject* Sender);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
};

// Empties Destino and copies every row of Origem into it, field by position.
void CopiaCriterios(db::Dataset& Destino, db::Dataset& Origem);
