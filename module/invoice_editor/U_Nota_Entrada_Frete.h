#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Frete_Novo;

namespace ui {
class DataGrid;
}

// The tab "Rateio de Frete" (TabSheetFrete): the goods invoices over which
// the freight invoice being edited is apportioned, one link each in
// KORDA_MAT.FRETE_NOTA_ENTRADA, added through TF_Nota_Entrada_Frete_Novo.
// The apportionment itself is the database's: GeraCustoNotaFrete runs it
// when the financial tab opens.
class TNota_Entrada_Frete : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Frete(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Frete() override;

    void B_Adiciona_NotaClick();
    void B_Exclui_NotaClick();
    // The show: the invoice's links.
    void Vincula();
    // The financial tab's start: while the invoice is not closed and its cost
    // is distributed (DATA_SISTEMA_CUSTO_NE set and not later than its entry
    // date), KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE builds
    // its cost rows from the links, committing on its own.
    void GeraCustoNotaFrete();

    // The check before a link is stored: a goods invoice, and the question
    // when its entry date is not the freight invoice's.
    void Q_Frete_NotaBeforePost(db::Dataset& DataSet);

    QToolButton* B_Adiciona_Nota = nullptr;
    QToolButton* B_Exclui_Nota = nullptr;
    QAction* Adiciona4 = nullptr;
    QAction* Exclui4 = nullptr;
    ui::DataGrid* grd_FreteNota = nullptr;

    db::Query Q_Frete_Nota; // the links of :SEQUENCIAL_NOTA_FRETE
    db::UpdateSql Upd_Frete_Nota;
    db::DataSource DS_Frete_Nota;

    TF_Nota_Entrada_Frete_Novo* Formulario() const { return m_form; }
    // The freight invoice (the editor's header).
    db::Query& Nota() const;

private:
    void CriaConsultas();
    void CriaControles();
    void Reabre();
    void GravaCabecalho();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
    TF_Nota_Entrada_Frete_Novo* m_form = nullptr;
};
