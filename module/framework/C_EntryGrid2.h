#pragma once

#include "module/framework/C_EntryGridBase.h"
#include "module/framework/C_Listagem.h"

#include <memory>

class QAction;

namespace db {
class Query;
}

// The list form of the classic line: one main query in a grid, the user's
// rights read when shown, ordering by column title with a direction toggle,
// and the entry point of the edit protocol. A list form derives from it,
// assigns MainTable (and Grid) in its constructor, binds B_Novo itself and
// overrides B_AlteraClick / B_ExcluiClick, calling the inherited ones first:
//
//     void B_AlteraClick(QObject* s) override {
//         TF_EntryGrid2::B_AlteraClick(s);
//         F_Banco_Detalhe->AlteraRegistro(*MainTable);
//     }
class TF_EntryGrid2 : public TEntryGridBase {
    Q_OBJECT
public:
    explicit TF_EntryGrid2(QWidget* AOwner = nullptr);
    ~TF_EntryGrid2() override;

    QAction* ToolButton5 = nullptr;
    QAction* ToolButton6 = nullptr;
    QAction* N3 = nullptr;
    QAction* Permisses1 = nullptr;

    db::Query* MainTable = nullptr;
    db::Query* MainTableFiltro = nullptr;
    QString SQL_INICIAL_Filtro;
    QString ULTIMO_CRITERIO_Filtro;
    QString ULTIMO_ORDER_BY_Filtro;
    QString ULTIMA_CONDICAO_EXTRA;

    void SetMaintableFiltro(db::Query* Query) { MainTableFiltro = Query; }
    QString GetCriterioFiltro() const { return ULTIMO_CRITERIO_Filtro; }
    QString GetSQLPrincipal() const { return SQL_INICIAL_Filtro; }

    // Title click on the grid over `Q`: ascending, then descending on a
    // second click of the same column; the next filter starts with it.
    void OnCliqueTitulo(db::Query& Q, const QString& Campo);
    // Re-reads MainTable's current row (by its key column) from the database
    // into the cached row, without writing anything.
    void AtualizaValueFields(const QString& pChaveUnica);

    // The filter exchange: B_FiltroClick shows the condition dialog;
    // AplicaFiltro runs it unseen with Condicao as the extra condition.
    void B_FiltroClick(QObject* Sender) override;
    void AplicaFiltro(const QString& Condicao);
    // Prints Grid as a run-time listing and previews it.
    void B_PrintClick(QObject* Sender) override;

    void FormShow(QObject* Sender) override;

private:
    void TrocaFiltro(bool Oculto, const QString& Condicao);

    // Closing MainTable on destruction must not touch a query the
    // descendant owned and has already destroyed.
    class Vigia;
    std::unique_ptr<Vigia> m_vigia;
};

// Ascending ordering of a grid's query by the clicked column, for title
// clicks of forms that are not list forms; when the query is a list form's
// MainTableFiltro that list's next filter starts with the column.
void OrdenaGridPorColuna(db::Query& Q, const QString& Campo, TF_EntryGrid2* Lista = nullptr);
