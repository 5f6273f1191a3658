#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

class QAction;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo;

namespace ui {
class DataGrid;
}

// The tab "Histórico do Bem" (TabSheetEquipamento): a history note per asset
// the invoice's items apply to (KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO), edited
// one at a time in TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo. Only
// the assets the items' cost rows name may receive a note.
class TNota_Entrada_Equipamento : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Equipamento(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Equipamento() override;

    void b_AdicionaHistoricoClick();
    void b_ModificaHistClick();
    void b_ExcluiHistoricoClick();
    // The tab was activated: the invoice's notes.
    void TabSheetEquipamentoShow();

    void Q_HistoricoEquipBeforePost(db::Dataset& DataSet);

    // The invoice's assets (ID_BEM, CODIGO_BEM, DESCRICAO), by the parameter
    // SEQUENCIAL_NOTA_ENTRADA.
    static QString SqlBensNota();
    db::Query& Nota() const;

    QToolButton* b_AdicionaHistorico = nullptr;
    QToolButton* b_ModificaHist = nullptr;
    QToolButton* b_ExcluiHistorico = nullptr;
    QAction* MenuItem6 = nullptr;
    QAction* MenuItem7 = nullptr;
    QAction* MenuItem8 = nullptr;
    ui::DataGrid* grd_HistoricoEquip = nullptr;

    db::Query Q_HistoricoEquip;
    db::UpdateSql Upd_HistoricoEquip;
    db::DataSource DS_HistoricoEquip;

    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* Formulario() const { return m_form; }

private:
    void CriaConsultas();
    void CriaControles();
    void Reabre();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo* m_form = nullptr;
};
