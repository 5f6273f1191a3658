#pragma once

#include "module/framework/C_EntryGridBase.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QAction;
class QToolButton;
class TF_FiltroGlobal2;

// The list form of the newer line. It owns its main query MainTable (cached
// updates, written by UPD_MainTable, shown through DS_MainTable): a
// descendant sets its database and text and fills the update component's
// statements. The buttons follow the rights and whether MainTable has rows
// (Ativa_Desativa_Botoes runs after MainTable opens, posts or deletes).
class TF_EntryGrid5 : public TEntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* AOwner = nullptr);
    ~TF_EntryGrid5() override;

    QAction* Template_Separator1 = nullptr;
    QAction* Template_Separator2 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Pesquisa_Principal = nullptr;
    QAction* Template_Separator3 = nullptr;

    db::Query MainTable;
    db::UpdateSql UPD_MainTable;
    db::DataSource DS_MainTable;
    // The criteria of the last accepted filter, for the next filter dialog.
    db::MemDataset Q_Criterio_Filtro2;
    // The text of the listing's title, before the form's caption.
    QString IDS_0 = QStringLiteral("Listagem ");
    // The filter dialog while it is open.
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

    void Ativa_Desativa_Botoes();
    // Title click on a grid over `query`, by markers.
    void CliqueTitulo(db::Query& query, const QString& campo);

    void B_FiltroClick(QObject* Sender) override;
    void B_PrintClick(QObject* Sender) override;
    void FormShow(QObject* Sender) override;
    virtual void FormClose(QObject* Sender, ui::CloseAction& Action);
    virtual void B_LocalizaClick(QObject* Sender);
};

// Empties Destino and copies every row of Origem into it, field by position.
void CopiaCriterios(db::Dataset& Destino, db::Dataset& Origem);
