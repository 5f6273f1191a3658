// The manager window's entry for the NF-e of a cattle purchase order's
// settlements ("Ordem de Compra").
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Grades.h"

#include "module/edoc_manager/core/U_eDoc_OrdemCompra.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the grid over the core's order query, so the core and the tab sheet must exist before
// this runs, and it must run before gerenciarOrdemCompra, which uses the grid unchecked.
void TF_eDoc::criaAbaOrdemCompra()
{
    m_DS_OrdemCompra = std::make_unique<db::DataSource>(&m_nucleo->Q_OrdemCompra());
    DBTVOrdemCompra = ui::create<ui::DataGrid>(TabSheetOrdemCompra, QStringLiteral("DBTVOrdemCompra"));
    const std::pair<const char16_t*, const char16_t*> colunas[] = {
        {u"SEL", u""},
        {u"TIPO", u"Tipo"},
        {u"MODELO", u"Mod"},
        {u"ESPECIE", u"Esp"},
        {u"SERIE", u"Série"},
        {u"NUMERO_DOCUMENTO", u"Documento"},
        {u"DESCRICAO_SITUACAO", u"Situação"},
        {u"MODO", u"Modo"},
        {u"CATEGORIA", u"Categoria"},
        {u"ID_ENTIDADE_DEST", u"Fornecedor"},
        {u"RAZAO_SOCIAL", u"Razão Social"},
        {u"DATA_EMISSAO", u"Emissão"},
        {u"DATA_SAIDA_ENTRADA", u"Movimento"},
        {u"VALOR_TOTAL", u"Valor Total"},
        {u"CRIACAO", u"Usuário Criação"},
        {u"ID_NOTA_FISCAL", u"ID_NOTA_FISCAL"},
        {u"CHAVE_ACESSO", u"Chave Acesso"},
    };
    for (const auto& [campo, titulo] : colunas)
        DBTVOrdemCompra->addColumn(QString::fromUtf16(campo), QString::fromUtf16(titulo));
    colunaSelecaoEdoc(*DBTVOrdemCompra);
    DBTVOrdemCompra->applyColumns();
    DBTVOrdemCompra->setDataSource(m_DS_OrdemCompra.get());
    // The tab already holds its "Observações" button: the grid goes above it.
    QLayout* caixa = TabSheetOrdemCompra->layout();
    if (!caixa)
        caixa = new QVBoxLayout(TabSheetOrdemCompra);
    // Only a box layout can insert at a position; there the grid goes first with stretch 1 and
    // takes the spare height. In other layouts it is appended.
    if (auto* coluna = qobject_cast<QBoxLayout*>(caixa))
        coluna->insertWidget(0, DBTVOrdemCompra, 1);
    else
        caixa->addWidget(DBTVOrdemCompra);
    m_nucleo->Q_OrdemCompra().AfterOpen = [this](db::Dataset&) { Q_OrdemCompraAfterOpen(); };
    // Copies the NF-e operations registered up to this moment; one defined for the NF-e tab
    // afterwards does not reach this tab.
    m_nucleo->repeteOperacoesNFe(TAbaEdoc::OrdemCompra);
}

void TF_eDoc::Q_OrdemCompraAfterOpen()
{
    // Groups thousands and fixes two decimals, so 1234.5 gains its separator and a second decimal.
    if (db::Field* valor = m_nucleo->Q_OrdemCompra().FindField(QStringLiteral("VALOR_TOTAL")))
        valor->DisplayFormat = QStringLiteral("#,0.00");
}

void TF_eDoc::gerenciarOrdemCompra(int id_ordem_compra)
{
    // A named local, so that it lasts through the early return for an empty list and through an
    // exception, not just to the end of this statement.
    const TLimpaIndicadoresOrdemCompra limpa{*m_nucleo};

    m_nucleo->mostraSomente(TAbaEdoc::OrdemCompra);
    PageControl1->setActivePage(TabSheetOrdemCompra);
    if (ui::GridColumn* id = DBTVOrdemCompra->ColumnByFieldName(QStringLiteral("ID_NOTA_FISCAL"))) {
        id->Visible = false;
        DBTVOrdemCompra->applyColumns();
    }
    ui::setShown(btnExportaRomaneioExcel, false);
    ui::setShown(btnComprovante, false);
    ui::setShown(Panel4, true);

    // Opening the order also closes the NF-e and load lists and opens the parameters of the
    // order's company, which the steps below read.
    if (!m_nucleo->abreOrdemCompra(id_ordem_compra)) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // Takes the company from the current list row, so it has to follow the opening of a list that
    // has rows.
    m_nucleo->setarParametrosEDoc();
    VerificaVencimentoCertificado(QStringLiteral("nfe"));
    db::Query& p = m_nucleo->Q_Parametros();
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    // Both flags are set for this order before the window is shown; the company comes from the
    // list's current row, which exists because an empty list has already returned.
    m_nucleo->V_ValidaSigSifApuracaoFechamentoAbate = m_nucleo->apuracaoAbateFechada(id_ordem_compra);
    m_nucleo->V_ExistGuiaRecolhimento = m_nucleo->existeGuiaRecolhimentoOrdemCompra(
        id_ordem_compra, m_nucleo->Q_OrdemCompra().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    ui::setShown(Panel1, true);
    ui::setShown(Pnl_Impressao, false);
    ShowModal();
    db::Query& lista = m_nucleo->Q_OrdemCompra();
    // Tested again, since the list may have been closed or reopened empty since the first check.
    // Cached updates keep the edit in memory.
    if (lista.Active() && !lista.IsEmpty())
        lista.Edit();
    configurarModosNFe();
}
