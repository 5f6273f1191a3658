#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScreenFit.h"

#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QString TipoDocumentoXML;
TF_Nota_Entrada_DE_PARA_Produtos* F_Nota_Entrada_DE_PARA_Produtos = nullptr;

namespace {

// The later additions this form has none of: net value, purchase and stock
// quantities, grouping, rates, box quantity, reduction, remittance note and
// the retained ST.
constexpr const char* kColunasOcultas[] = {"ProdutoValorLiquido",
                                           "QuantidadeCompra",
                                           "UnidadeEstoque",
                                           "AgruparMaterial",
                                           "AliquotaIcms",
                                           "AliquotaIPI",
                                           "AliquotaPis",
                                           "AliquotaCofins",
                                           "QtdeCxPc",
                                           "ReducaoIcms",
                                           "NotaRemessa",
                                           "FORMATO_ICMS_ST_RETIDO",
                                           "BASE_CALCULO_ICMS_ST_RETIDO",
                                           "ALIQUOTA_ICMS_ST_RETIDO",
                                           "VALOR_ICMS_ST_RETIDO",
                                           "ALIQUOTA_RED_ICMS_ST_RETIDO"};

} // namespace

TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(QWidget* AOwner)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner)
    , qryItensCompra(&Banco())
    , DS_ItensCompra(std::make_unique<db::DataSource>(&qryItensCompra))
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos"));
    setWindowTitle(QStringLiteral("Importação de XML"));
    B_Grava->setText(QStringLiteral("&Grava"));
    MostraBotao(B_Novo, true);

    // The items grid goes into the first tab; the linked orders' items
    // into the second.
    pgcItens = ui::create<QTabWidget>(Panel_Client, QStringLiteral("pgcItens"));
    tabItensNota = ui::create<QWidget>(pgcItens, QStringLiteral("tabItensNota"));
    tabItensCompra = ui::create<QWidget>(pgcItens, QStringLiteral("tabItensCompra"));
    if (QLayout* caixa = ui::contentLayout(Panel_Client))
        delete caixa->replaceWidget(cxGrid1, pgcItens);
    (new QVBoxLayout(tabItensNota))->addWidget(cxGrid1);
    pgcItens->addTab(tabItensNota, QStringLiteral("Itens Nota"));
    grdItensCompra = ui::create<ui::DataGrid>(tabItensCompra, QStringLiteral("grdItensCompra"));
    for (const auto& [campo, titulo] :
         {std::pair{"ORDEM_COMPRA", u"Ordem Compra"}, std::pair{"CODIGO_MATERIAL", u"Código Material"},
          std::pair{"DESCRICAO_MATERIAL", u"Descrição"}, std::pair{"QUANTIDADE", u"Qtde Compra"},
          std::pair{"CODIGO_UNIDADE_MEDIDA", u"Unidade"}, std::pair{"VALOR_UNITARIO", u"Valor Unitário"},
          std::pair{"VALOR_TOTAL", u"Valor Total"}})
        grdItensCompra->addColumn(QString::fromUtf8(campo), QString::fromUtf16(titulo));
    grdItensCompra->setDataSource(DS_ItensCompra.get());
    (new QVBoxLayout(tabItensCompra))->addWidget(grdItensCompra);
    pgcItens->addTab(tabItensCompra, QStringLiteral("Itens Compra"));
    qryItensCompra.SQL.SetText(QStringLiteral(
        "SELECT OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA ORDEM_COMPRA, IC.CODIGO_MATERIAL,\n"
        "       M.NOME DESCRICAO_MATERIAL, IC.QUANTIDADE, IC.CODIGO_UNIDADE_MEDIDA, IC.VALOR_UNITARIO,\n"
        "       IC.VALOR_TOTAL\n"
        "  FROM KORDA_MAT.ORDEM_COMPRA OC\n"
        "  JOIN KORDA_MAT.ITEM_COMPRA IC\n"
        "    ON IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = "
        "OC.NUMERO_ORDEM_COMPRA\n"
        "  LEFT JOIN KORDA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL\n"
        " WHERE OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA IN\n"
        "       (SELECT C.CARACTER FROM KORDA.CLAUSULA_IN C WHERE C.CHAVE = 0)\n"
        " ORDER BY 1, 2"));

    for (const char* campo : kColunasOcultas)
        if (ui::GridColumn* c = cxGrid1->ColumnByFieldName(QString::fromUtf8(campo)))
            c->Visible = false;
    if (ui::GridColumn* c = cxGrid1->ColumnByFieldName(QStringLiteral("ProdutoValor")))
        c->Caption = QStringLiteral("Valor");
    if (ui::GridColumn* c = cxGrid1->ColumnByFieldName(QStringLiteral("QuantidadeConvertida")))
        c->Caption = QStringLiteral("Quantidade");
    cxGrid1->setFooterVisible(false);
    cxGrid1->applyColumns();
    for (const char* campo : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        Motor.RxMemoryData.FieldByName(QString::fromUtf8(campo)).DisplayFormat = QStringLiteral(",00.00");
}

TF_Nota_Entrada_DE_PARA_Produtos::~TF_Nota_Entrada_DE_PARA_Produtos()
{
    grdItensCompra->setDataSource(nullptr);
    if (F_Nota_Entrada_DE_PARA_Produtos == this)
        F_Nota_Entrada_DE_PARA_Produtos = nullptr;
}

TF_Dados_XML_Novo& TF_Nota_Entrada_DE_PARA_Produtos::Dialogo()
{
    if (!F_Dados_XML_Novo)
        throw Excecao(
            QStringLiteral("A importação de XML (\"Dados XML\") não está aberta: o documento não pode "
                           "ser lido."));
    return *F_Dados_XML_Novo;
}

bool TF_Nota_Entrada_DE_PARA_Produtos::DialogoEmCTe()
{
    return Dialogo().RGPTIPO->ItemIndex() != 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos::PreparaDialogo(int Tipo, const rtl::Variant& Empresa)
{
    TF_Dados_XML_Novo& dialogo = Dialogo();
    dialogo.RGPTIPO->setItemIndex(Tipo);
    dialogo.codEmpresa = Empresa;
}

void TF_Nota_Entrada_DE_PARA_Produtos::ExecutaWS()
{
    TF_Dados_XML_Novo& dialogo = Dialogo();
    const bool cte = DialogoEmCTe();
    Motor.CodigoEmpresa = dialogo.codEmpresa.toFloat();
    Motor.UfEmpresa = PrimeiroValor(QStringLiteral("SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = "
                                                   ":CODIGO_EMPRESA"),
                                    {{"CODIGO_EMPRESA", Motor.CodigoEmpresa}})
                          .toString();
    Motor.nEspecie = cte ? QStringLiteral("CTE") : QStringLiteral("NFE");
    Motor.ExecutaWS(cte ? LayoutCTe104() : LayoutNFe200());
    AtribuiCNPJDestinatario(&dialogo, Motor.CNPJDestinatario);
}

void TF_Nota_Entrada_DE_PARA_Produtos::ExecutaWS(const QString&)
{
    ExecutaWS();
}

void TF_Nota_Entrada_DE_PARA_Produtos::FormShow(QObject* Sender)
{
    // The dialog's company and kind hold for the whole loading.
    Motor.CodigoEmpresa = Dialogo().codEmpresa.toFloat();
    const bool cte = DialogoEmCTe();
    TipoDocumentoXML = cte ? QStringLiteral("CTe") : QStringLiteral("NFe");
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(Sender);
    cxGrid1->setMinimumHeight(cte ? 135 : 347);
    pgcItens->setTabVisible(pgcItens->indexOf(tabItensCompra), !cte);
    pgcItens->setCurrentWidget(tabItensNota);
    AtualizaItensCompra();
    if (edt_DataEmissao->isEnabled())
        edt_DataEmissao->setFocus();
    else
        edt_Data->setFocus();
}

void TF_Nota_Entrada_DE_PARA_Produtos::AtualizaTela()
{
    TDeParaMotor::Tela& t = Motor.tela;
    t.lbPreenchimento = t.btnVisualizaRegrasImpostos = t.GBDistribuicao = false;
    t.ColunaQtdeXCPC = t.ColunaReducaoIcms = t.ColunaNotaRemessa = false;
    t.gbBoletimOcorrencia = t.gbContratoDespesas = t.gbOrdemCompraAnimais = t.GRB_RegraFinanceira = false;
    t.gbOrdemCompra = !Motor.EhCTe();
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaTela();
    for (const char* campo : kColunasOcultas)
        if (ui::GridColumn* c = cxGrid1->ColumnByFieldName(QString::fromUtf8(campo)))
            c->Visible = false;
    cxGrid1->applyColumns();
    // A linked or removed order shows in the purchase tab at once.
    if (Motor.Memo_OrdemCompra != m_ordensListadas)
        AtualizaItensCompra();
}

void TF_Nota_Entrada_DE_PARA_Produtos::LigaEntrega()
{
    // No hand-over: only the unit values' refresh, after the commit, with
    // the workspace's list left as it was.
    Motor.Entrega = {};
    Motor.Entrega.AtualizaCustoMedio = AtualizacaoCustoMedioNoEditor(Motor.CodigoEmpresa, true);
}

void TF_Nota_Entrada_DE_PARA_Produtos::B_GravaClick(QObject* Sender)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(Sender);
    // The key typed for this document is done with.
    if (Motor.FormularioFechado && F_Dados_XML_Novo)
        F_Dados_XML_Novo->edt_ChaveAcesso->clear();
}

void TF_Nota_Entrada_DE_PARA_Produtos::AtualizaItensCompra()
{
    LimpaClausulaIn(0);
    for (const QString& linha : Motor.Memo_OrdemCompra)
        if (!linha.trimmed().isEmpty())
            InsereClausulaIn(0, rtl::Variant(linha.trimmed()));
    m_ordensListadas = Motor.Memo_OrdemCompra;
    qryItensCompra.Close();
    qryItensCompra.Open();
    qryItensCompra.FieldByName(QStringLiteral("QUANTIDADE")).DisplayFormat = QStringLiteral(",0.00");
    for (const char* campo : {"VALOR_UNITARIO", "VALOR_TOTAL"})
        qryItensCompra.FieldByName(QString::fromUtf8(campo)).DisplayFormat = QStringLiteral("###,###,##0.00");
}
