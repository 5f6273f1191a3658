#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Compensacao.h"
#include "module/invoice_editor/U_Nota_Entrada_ConsultaChave.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Fechamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Protocolo.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Equipamento.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete.h"
#include "module/invoice_editor/U_Nota_Entrada_Invoice.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos.h"
#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"
#include "platform/db/Database.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo = nullptr;

namespace {

QWidget* subPainel(QWidget* parent, const char* nome)
{
    auto* painel = new QWidget(parent);
    painel->setObjectName(QString::fromUtf8(nome));
    auto* grade = new QGridLayout(painel);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setSpacing(4);
    return painel;
}

ui::PageControl* controlePaginas(QWidget* parent, const char* nome)
{
    auto* controle = new ui::PageControl(parent);
    controle->setObjectName(QString::fromUtf8(nome));
    return controle;
}

} // namespace

// FormCreate.
TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(QWidget* AOwner)
    : TF_DetailGrid2(AOwner)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Nota Entrada"));
    resize(1000, 680);
    CriaBotoes();
    CriaCabecalho();
    CriaPaginas();
    CriaConsultas();
    PageControl1->OnChange = [this](QObject* sender) { PageControl1Change(sender); };

    // The sections build their controls in the containers above.
    Categoria = new TNota_Entrada_Categoria(*this);
    new TNota_Entrada_ConsultaChave(*this);
    Totais = new TNota_Entrada_Totais(*this);
    Partes = new TNota_Entrada_Partes(*this);
    Referencias = new TNota_Entrada_Referencias(*this);
    Transporte = new TNota_Entrada_Transporte(*this);
    Fechamento = new TNota_Entrada_Fechamento(*this);
    Divergencia = new TNota_Entrada_Divergencia(*this);
    Workflow = new TNota_Entrada_Workflow(*this);
    BO = new TNota_Entrada_BO(*this);
    Itens = new TNota_Entrada_Itens(*this);
    Titulos = new TNota_Entrada_Titulos(*this);
    Impostos = new TNota_Entrada_Impostos(*this);
    OrdemCompra = new TNota_Entrada_Ordem_Compra(*this);
    Frete = new TNota_Entrada_Frete(*this);
    Equipamento = new TNota_Entrada_Equipamento(*this);
    Invoice = new TNota_Entrada_Invoice(*this);
    Vinculos = new TNota_Entrada_Vinculos(*this);
    Anexos = new TNota_Entrada_Anexos(*this);
    DocumentosRelacionados = new TNota_Entrada_Documentos(*this);
    Custo = new TNota_Entrada_Custo(*this);
    Compensacao = new TNota_Entrada_Compensacao(*this);
    Protocolo = new TNota_Entrada_Protocolo(*this);

    OcultaPaginasVazias();
    OrdenaTabulacaoCabecalho();

    if (auto* resultado = Controle<QLabel>(u"LblResultadoSefaz"))
        resultado->clear();
    // The cost tab's detail form and the divergence detail are not part of
    // this module yet; the other tabs' forms belong to their sections.
    tamanho_form = 0;
    codigo_fornecedor_pesquisa_lupa = 0;
    // The grids have no style sheets: the conference colours come from its cell rules.
}

TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo()
{
    FormDestroy();
}

void TF_Nota_Entrada_Detalhe_Novo::FormDestroy()
{
    // The focused edit loses the focus while its parents are being destroyed:
    // its exit handler would run on a half-destroyed editor. The close has
    // decided about its value already.
    if (QWidget* focado = QApplication::focusWidget(); focado && isAncestorOf(focado))
        if (ui::ControlEvents* eventos = ui::findEvents(focado)) {
            eventos->OnExit.take();
            eventos->commitValue = nullptr;
        }
    // The workspace's data may already be gone: it is left alone here.
    if (F_Nota_Entrada_Detalhe_Novo == this)
        F_Nota_Entrada_Detalhe_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Novo::SetDados(TNota_Entrada_Dados& dados)
{
    m_dados = &dados;
    m_dados->SetEditor(this);
    for (db::Query* q :
         {&Q_Categoria, &Q_Parametros, &Q_Item_Entrada, &Q_Ordem_Compra_Entregue, &Q_Titulo_Pagar})
        q->SetDatabase(&dados.Data_Base);
}

void TF_Nota_Entrada_Detalhe_Novo::CriaBotoes()
{
    b_conferir_nota =
        AdicionaBotao(ToolBar1, QStringLiteral("b_conferir_nota"), QStringLiteral("&Fechar Nota"),
                      QStringLiteral("Fecha/Reabre a Nota"), 90);
    btnProtocolo = AdicionaBotao(ToolBar1, QStringLiteral("btnProtocolo"), QStringLiteral("Protocolo"),
                                 QStringLiteral("Imprime Protocolo de Pagamento"), 80);
    FecharNota1 =
        AdicionaItemMenu(this, PopupMenu1, QStringLiteral("FecharNota1"), QStringLiteral("Fechar Nota"));
    BaixarDivergencias1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("BaixarDivergencias1"),
                                           QStringLiteral("Baixar Divergências"));
    ReabrirDivergencias1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("ReabrirDivergencias1"),
                                            QStringLiteral("Reabrir Divergências"));
    Protocolo1 =
        AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Protocolo1"), QStringLiteral("Protocolo"));
}

void TF_Nota_Entrada_Detalhe_Novo::CriaCabecalho()
{
    // The body scrolls in a small window instead of squeezing its rows
    // below their natural height.
    auto* fora = new QVBoxLayout(Panel_Client);
    fora->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(Panel_Client);
    rolagem->setObjectName(QStringLiteral("sbxCorpo"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    auto* corpo = new QWidget;
    corpo->setObjectName(QStringLiteral("pnlCorpo"));
    rolagem->setWidget(corpo);
    fora->addWidget(rolagem);
    auto* cliente = new QVBoxLayout(corpo);
    cliente->setContentsMargins(0, 0, 0, 0);
    cliente->setSpacing(2);

    Panel1 = new QWidget(corpo);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* cabecalho = new QGridLayout(Panel1);
    cabecalho->setContentsMargins(4, 4, 4, 4);
    pnlDocumento = subPainel(Panel1, "pnlDocumento");
    pnlParceiros = subPainel(Panel1, "pnlParceiros");
    pnlValores = subPainel(Panel1, "pnlValores");
    pnlReferencias = subPainel(Panel1, "pnlReferencias");
    cabecalho->addWidget(pnlDocumento, 0, 0);
    cabecalho->addWidget(pnlValores, 0, 1, 2, 1);
    cabecalho->addWidget(pnlParceiros, 1, 0);
    cabecalho->addWidget(pnlReferencias, 2, 0, 1, 2);
    cliente->addWidget(Panel1);
}

void TF_Nota_Entrada_Detalhe_Novo::CriaPaginas()
{
    auto* cliente = static_cast<QVBoxLayout*>(Panel1->parentWidget()->layout());

    PageControl1 = controlePaginas(Panel_Client, "PageControl1");
    TabSheetItens = pagina(PageControl1, "TabSheetItens", "I&tens");
    TabSheetImpostos = pagina(PageControl1, "TabSheetImpostos", "Imp&ostos");
    TabSheetFrete = pagina(PageControl1, "TabSheetFrete", "Rateio de Frete");
    TabSheetCusto = pagina(PageControl1, "TabSheetCusto", "Fin&anceiro");
    pgcTitulos = controlePaginas(TabSheetCusto, "pgcTitulos");
    TabSheetCusto->layout()->addWidget(pgcTitulos);
    tbsTituloPagar = pagina(pgcTitulos, "tbsTituloPagar", " Títulos a Pagar ");
    tbsTituloReceber = pagina(pgcTitulos, "tbsTituloReceber", " Título a Receber Compensados ");
    TabSheetEquipamento = pagina(PageControl1, "TabSheetEquipamento", "Histórico do Bem");
    TabInvoice = pagina(PageControl1, "TabInvoice", "Invoices");
    tsDocumentosRelacionados = pagina(PageControl1, "tsDocumentosRelacionados", "Documentos Relacionados");
    tabAnexos = pagina(PageControl1, "tabAnexos", "Anexos");
    TabSheetConferencia = pagina(PageControl1, "TabSheetConferencia", "Conferência");
    pgcConferencia = controlePaginas(TabSheetConferencia, "pgcConferencia");
    TabSheetConferencia->layout()->addWidget(pgcConferencia);
    tbsDivergenciaNota = pagina(pgcConferencia, "tbsDivergenciaNota", "Divergências Nota");
    tbsDivergenciaCompra = pagina(pgcConferencia, "tbsDivergenciaCompra", "Divergências Ordem Compra x Nota");
    tbsDivergenciaResolvida =
        pagina(pgcConferencia, "tbsDivergenciaResolvida", "Divergências Resolvidas pelo Console");
    cliente->addWidget(PageControl1, 1);

    pnlPageControl2 = new QWidget(Panel1->parentWidget());
    pnlPageControl2->setObjectName(QStringLiteral("pnlPageControl2"));
    auto* inferior = new QVBoxLayout(pnlPageControl2);
    inferior->setContentsMargins(0, 0, 0, 0);
    PageControl2 = controlePaginas(pnlPageControl2, "PageControl2");
    inferior->addWidget(PageControl2);
    tbsTransporte = pagina(PageControl2, "tbsTransporte", "Transporte");
    tbsContabil = pagina(PageControl2, "tbsContabil", "Contábil");
    tbsEnergia = pagina(PageControl2, "tbsEnergia", "Energia");
    cliente->addWidget(pnlPageControl2);
}

void TF_Nota_Entrada_Detalhe_Novo::CriaConsultas()
{
    const auto prepara = [](db::Query& q, const char* nome, const char* sql) {
        q.Name = QString::fromUtf8(nome);
        q.SQL.SetText(QString::fromUtf8(sql));
    };
    prepara(
        Q_Categoria, "Q_Categoria",
        "SELECT OBRIGATORIO_ORDEM_COMPRA, CONTRATO_DESPESA, VALIDA_COMISSAO, VALIDA_COMISSAO_COMPRA,\n"
        "       VALIDA_FECHAMENTO_FRETE_COMPRA, SOLICITAR_BOLETIM_OCORRENCIA, EXIGE_ORDEM_ABASTECIMENTO,\n"
        "       EFD_REGISTROC100, OBRIGATORIO_TITULO_PAGAR, REALIZAR_APONTAMENTO_RET_REM, NOTA_COMPLEMENTO\n"
        "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA");
    prepara(Q_Parametros, "Q_Parametros",
            "SELECT CODIGO_EMPRESA, UTILIZA_COMPENSACAO_FINANCEIRA, FECHAMENTO_FRETE_FATURAMENTO\n"
            "  FROM KORDA_VEN.PARAMETROS\n"
            " WHERE CODIGO_EMPRESA = :Codigo_empresa");
    prepara(Q_Item_Entrada, "Q_Item_Entrada",
            "SELECT SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, VALOR_TOTAL\n"
            "  FROM KORDA_MAT.ITEM_ENTRADA\n"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
            " ORDER BY SEQUENCIAL_ITEM_ENTRADA");
    // Their texts and events are the purchase-order and payables sections'.
    Q_Ordem_Compra_Entregue.Name = QStringLiteral("Q_Ordem_Compra_Entregue");
    Q_Titulo_Pagar.Name = QStringLiteral("Q_Titulo_Pagar");
}

db::Database& TF_Nota_Entrada_Detalhe_Novo::Banco() const
{
    if (MainTable && MainTable->GetDatabase())
        return *MainTable->GetDatabase();
    if (!m_dados)
        throw std::logic_error("The invoice editor has no invoice data");
    return m_dados->Data_Base;
}

db::Field& TF_Nota_Entrada_Detalhe_Novo::Campo(const char* nome) const
{
    return MainTable->FieldByName(QString::fromUtf8(nome));
}

QString TF_Nota_Entrada_Detalhe_Novo::Situacao() const
{
    return Campo("SITUACAO").AsString();
}

void TF_Nota_Entrada_Detalhe_Novo::Reabre(db::Query& query, const QString& parametro,
                                          const rtl::Variant& valor)
{
    query.Close();
    if (!query.GetDatabase())
        query.SetDatabase(MainTable->GetDatabase());
    query.ParamByName(parametro).SetValue(valor);
    query.Open();
}

void TF_Nota_Entrada_Detalhe_Novo::FechaConsultas()
{
    for (db::Query* q :
         {&Q_Categoria, &Q_Parametros, &Q_Item_Entrada, &Q_Ordem_Compra_Entregue, &Q_Titulo_Pagar})
        q->Close();
}

bool TF_Nota_Entrada_Detalhe_Novo::PaginaConstruida(const QWidget* pagina)
{
    // The taxes, financial and attachments pages show only with the
    // controls their sections built on them (a nested page control alone is
    // no content); the other pages' visibility is read by the save and the
    // close rules.
    static const QStringList aguardam{QStringLiteral("TabSheetImpostos"), QStringLiteral("TabSheetCusto"),
                                      QStringLiteral("tabAnexos")};
    return !aguardam.contains(pagina->objectName()) || TemControles(pagina);
}

bool TF_Nota_Entrada_Detalhe_Novo::TemControles(const QWidget* pagina)
{
    for (const QWidget* filho : pagina->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* paginas = qobject_cast<const ui::PageControl*>(filho);
        if (!paginas)
            return true;
        for (int i = 0; i < paginas->count(); ++i)
            if (TemControles(paginas->widget(i)))
                return true;
    }
    return false;
}

void TF_Nota_Entrada_Detalhe_Novo::MostraPagina(ui::PageControl* controle, const QString& nome, bool visivel)
{
    const int indice = controle->pageIndex(nome);
    if (indice >= 0)
        controle->setTabVisible(nome, visivel && PaginaConstruida(controle->widget(indice)));
}

void TF_Nota_Entrada_Detalhe_Novo::OcultaPaginasVazias()
{
    for (ui::PageControl* controle : findChildren<ui::PageControl*>())
        for (int i = 0; i < controle->count(); ++i)
            if (!PaginaConstruida(controle->widget(i)))
                controle->setTabVisible(controle->widget(i)->objectName(), false);
}

bool TF_Nota_Entrada_Detalhe_Novo::Visivel() const
{
    return isVisible();
}
