#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TF_Nota_Entrada_Detalhe_Novo;

namespace ui {
class DataGrid;
}

// The receivables set against the invoice (page tbsTituloReceber, " Título
// a Receber Compensados ") and the reimbursement of the advances the
// invoice did not use: the invoice's VALOR_RESSARCIMENTO, stored without
// asking, after asking or never, by the company's materials parameter.
class TNota_Entrada_Compensacao : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Compensacao(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Compensacao() override;

    ui::DataGrid* view_TitulosCompensados = nullptr;
    db::Query Q_Titulo_Compensacao; // the editor's compensated receivables
    db::DataSource DS_Titulo_Compensacao;
    db::Query Qr_Ressarcimento;

    // The editor's show: the company's reimbursement parameter and the list.
    void MostraNota();
    void ReabreCompensados();
    // After a payable leaves or the invoice is closed or reopened: the list
    // is read again only while its tab is shown.
    void ReabreSeVisivel();

    // RESSARCIMENTO_AUTOMATICO of the invoice's company; "N" without a row.
    void CarregaParametroRessarcimento(QString& Valor);
    void CalculaRessarcimentoAdiantamento();
    void Qr_RessarcimentoBeforeOpen(db::Dataset& DataSet);
    void Q_Titulo_CompensacaoAfterOpen(db::Dataset& DataSet);

private:
    void CriaGrade();
    db::Query& Nota() const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
};
