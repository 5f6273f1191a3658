// The editor's pages that other units fill, the invoices the title pays and
// the instalment button.
#include "module/framework/C_EntryGrid2.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_GerarParcelasContasPagar.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Apoio.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "module/payables/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace titulo_pagar;

void TF_Titulo_Pagar_Detalhe::CriaPaginasTitulo()
{
    CriaPaginaCusto();
    CriaTabelaRateio();
    CriaPaginaOcorrencias();
    CriaPaginaAnexos();
    CriaPaginaNotaEntrada();
    CriaPaginasHistorico();
    LigaPesquisas();
    F_GerarParcelasContasPagar = new TF_GerarParcelasContasPagar(*this);
    connect(b_parcela, &QToolButton::clicked, this, [this] { ui::guard([&] { b_parcelaClick(); }); });
}

void TF_Titulo_Pagar_Detalhe::CriaPaginaNotaEntrada()
{
    DS_NotaEntrada.SetDataSet(&Q_NotaEntrada);
    auto* coluna = new QVBoxLayout(gbNotaEntrada);
    cxGrid2 = new ui::DataGrid(gbNotaEntrada);
    cxGrid2->setObjectName(u"cxGrid2"_s);
    cxGrid2->setDataSource(&DS_NotaEntrada);
    const struct {
        const char16_t* campo;
        const char16_t* caption;
    } colunas[] = {{u"NOTA_ENTRADA", u"Nota Entrada"},
                   {u"ESPECIE", u"Espécie"},
                   {u"SERIE", u"Série"},
                   {u"DATA_ENTRADA", u"Data Entrada"},
                   {u"DATA_EMISSAO", u"Data Emissão"},
                   {u"DESC_CATEGORIA", u"Categoria"},
                   {u"VALOR_TOTAL", u"Valor Total"},
                   {u"VALOR_PAGO", u"Valor Pago"},
                   {u"ADIANTAMENTO", u"Valor Adiantamento"},
                   {u"ORDEM_COMPRA", u"Ordem Compra"}};
    for (const auto& c : colunas)
        cxGrid2->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.caption));
    cxGrid2->ColumnByFieldName(u"VALOR_PAGO"_s)->Footer = ui::FooterKind::Sum;
    cxGrid2->applyColumns();
    cxGrid2->setFooterVisible(true);
    coluna->addWidget(cxGrid2);
    auto* botoes = new QWidget(gbNotaEntrada);
    auto* linha = new QHBoxLayout(botoes);
    linha->setContentsMargins(0, 0, 0, 0);
    SpeedButton6 = new QToolButton(botoes);
    SpeedButton6->setObjectName(u"SpeedButton6"_s);
    SpeedButton6->setText(u"&Vencimentos"_s);
    linha->addWidget(SpeedButton6);
    CriaBotoesNotaEntrada(botoes);
    linha->addStretch(1);
    coluna->addWidget(botoes);
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { ui::guard([&] { SpeedButton6Click(); }); });
}

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click()
{
    if (!Q_NotaEntrada.Active() || Q_NotaEntrada.IsEmpty() ||
        Q_NotaEntrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsFloat() < 1)
        return;
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada vencimentos;
    vencimentos.pb_Sequencial_Nota_Entrada =
        Q_NotaEntrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsInteger();
    vencimentos.FormShow();
    vencimentos.ShowModal();
}

void TF_Titulo_Pagar_Detalhe::ReabreConsultasPaginas()
{
    ReabreTotalCusto();
    ReabreOcorrencias();
    ReabreAnexos();
}

void TF_Titulo_Pagar_Detalhe::b_parcelaClick()
{
    if (DBEdit7->text().trimmed().isEmpty()) {
        ui::MessageDlg(u"Valor deve ser digitado !"_s, ui::mtError, ui::mbOK);
        Foca(DBEdit4);
        return;
    }
    GeraCustoTituloPagar();
    if (AtivaOuDesativa && Campo("DATA_BAIXA").IsNull() && Editando())
        Grava();
    TF_GerarParcelasContasPagar& g = *F_GerarParcelasContasPagar;
    g.Edit1->setText(u"1"_s);
    g.Label7->setText(rtl::FormatFloat(u"##,###,##0.00", Campo("VALOR").AsFloat()));
    if (!Campo("DATA_VENCIMENTO_ORIGINAL").IsNull())
        g.cxDateEdit1->setDate(Campo("DATA_VENCIMENTO_ORIGINAL").AsDateTime());
    g.setModoVencimento(TVencimentoParcela::ProjecaoDias);
    g.ShowModal();
    const double chave =
        g.v_new_sequencial != 0 ? g.v_new_sequencial : Campo("SEQUENCIAL_TITULO_PAGAR").AsFloat();
    db::Query& t = m_lista.Q_TituloPagar;
    t.Close();
    if (!m_lista.GetSQLPrincipal().isEmpty())
        t.SQL.SetText(m_lista.GetSQLPrincipal());
    t.ParamByName(u"EMPRESA"_s).SetAsInteger(0);
    t.ParamByName(u"USUARIO"_s).SetAsString(UsuarioBanco());
    t.ParamByName(u"CHAVE"_s).SetAsFloat(chave);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        t.ParamByName(QString::fromUtf8(p)).SetAsString(u"S"_s);
    t.Open();
    t.Edit();
    ReabreCusto();
    PageControl1->setActivePage(u"TabSheet1"_s);
    Foca(DBDateEdit2);
    gerou_parcela = 1;
}
