#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"

#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria_Regras.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/Timer.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

// Controls of other sections this one switches, by object name.
namespace nomes {
constexpr char16_t GrupoOrdemCompra[] = u"GroupBox1";
constexpr char16_t GrupoBoletim[] = u"GroupBox6";
constexpr char16_t GrupoRegraFinanceira[] = u"GRB_RegraFinanceira";
constexpr char16_t GrupoAbastecimento[] = u"gbOrdemAbastecimento";
constexpr char16_t GrupoContrato[] = u"grbContratoDespesas";
constexpr char16_t GrupoCartaFrete[] = u"gbCartaFrete";
constexpr char16_t GrupoAnimais[] = u"groupOrdemCompraAnimais";
constexpr char16_t GrupoRecepcaoFisica[] = u"gbRecepcaoFisica";
constexpr char16_t PainelRecepcao[] = u"pnlNumeroRecepcao";
constexpr char16_t GrupoFisco[] = u"grpInformacoesfisco";
constexpr char16_t GrupoBox4[] = u"GroupBox4";
constexpr char16_t GrupoImpostosIcmsIpi[] = u"grpImpostosIcmsIpi";
constexpr char16_t GrupoOutrosImpostos[] = u"grpOutrosImpostos";
constexpr char16_t PainelDistribuicao[] = u"pnlTopoDistribuicao";
constexpr char16_t PainelTransporte[] = u"pnlTransporte";
constexpr char16_t PainelQuantidadeVolumes[] = u"pnlQuantidadeVolumes";
constexpr char16_t EditPlaca[] = u"DBEdit14";
} // namespace nomes

namespace {

const char16_t* const botoesVencimento[] = {u"b_add_vencimento",    u"b_modifica_vencimento",
                                            u"b_exclui_vencimento", u"AdicionaVencimento1",
                                            u"ModificaVencimento1", u"ExcluiVencimento1"};

// Controls of the transport tab hidden when a freight invoice has no transport
// tab.
const char16_t* const controlesTransporte[] = {
    u"lblPlaca",      u"DBEdit14",     u"DBEdit15", u"lblTransportadora", u"DBEdit18", u"b_transportadora",
    u"lblModalidade", u"b_modalidade", u"DBText7",  u"DBText8",           u"DBEdit17"};

ui::DataEdit* edit(QWidget* pai, QGridLayout* grade, const char* nome, const char* campo, int linha,
                   int coluna, db::DataSource* ds, int largura = 80, int colunas = 1)
{
    auto* e = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromUtf8(campo));
    e->setMinimumWidth(largura);
    grade->addWidget(e, linha, coluna, 1, colunas);
    return e;
}

ui::DataEdit* texto(QWidget* pai, QGridLayout* grade, const char* nome, const char* campo, int linha,
                    int coluna, db::DataSource* ds, int colunas = 1)
{
    auto* t = ui::create<ui::DataEdit>(pai, QString::fromUtf8(nome));
    t->setDataSource(ds);
    t->setDataField(QString::fromUtf8(campo));
    t->dataLink().ReadOnly = true;
    ui::setReadOnly(t, true);
    t->setFocusPolicy(Qt::NoFocus);
    ui::setControlColor(t, ui::clBtnFace);
    grade->addWidget(t, linha, coluna, 1, colunas);
    return t;
}

QLabel* rotulo(QWidget* pai, QGridLayout* grade, const char* nome, const char* caption, int linha, int coluna,
               QWidget* buddy = nullptr)
{
    auto* l = ui::create<QLabel>(pai, QString::fromUtf8(nome));
    l->setText(QString::fromUtf8(caption));
    if (buddy)
        l->setBuddy(buddy);
    grade->addWidget(l, linha, coluna);
    return l;
}

QToolButton* botao(QWidget* pai, QGridLayout* grade, const char* nome, int linha, int coluna, QWidget* edit)
{
    auto* b = ui::create<QToolButton>(pai, QString::fromUtf8(nome));
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(b, linha, coluna);
    if (edit)
        ui::attachLookupButton(edit, b);
    return b;
}

int inteiro(const rtl::Variant& v)
{
    return v.isNull() ? 0 : int(v.toInt());
}

} // namespace

TNota_Entrada_Categoria::TNota_Entrada_Categoria(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(QStringLiteral("Categoria"));
    Q_EspecieSerie.Name = QStringLiteral("Q_EspecieSerie");
    // Only a model with a format converts its series: "U" (single series) is no number.
    Q_EspecieSerie.SQL.SetText(
        QStringLiteral("SELECT ESPECIE_PADRAO, SERIE_PADRAO,\n"
                       "       CASE WHEN FORMATO_SERIE IS NOT NULL THEN\n"
                       "         LTRIM(TO_CHAR(TO_NUMBER(SERIE_PADRAO), FORMATO_SERIE))\n"
                       "       END SERIE_FORMATADA,\n"
                       "       FORMATO_SERIE\n"
                       "  FROM KORDA_FIS.MODELO_DOCUMENTO_EFD\n"
                       " WHERE CODIGO = :CODIGO"));
    Q_EspecieSerie.BeforeOpen = [this](db::Dataset& d) { Q_EspecieSerieBeforeOpen(d); };
    qryTipoLigacao.Name = QStringLiteral("qryTipoLigacao");
    qryTipoLigacao.SQL.SetText(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, DESCRICAO FROM "
                                              "KORDA_MAT.TIPO_LIGACAO ORDER BY CODIGO_TIPO_LIGACAO"));
    qryGrupoTensao.Name = QStringLiteral("qryGrupoTensao");
    qryGrupoTensao.SQL.SetText(QStringLiteral("SELECT CODIGO_GRUPO_TENSAO, DESCRICAO FROM "
                                              "KORDA_MAT.GRUPO_TENSAO ORDER BY CODIGO_GRUPO_TENSAO"));
    DS_TipoLigacao.SetDataSet(&qryTipoLigacao);
    DS_GrupoTensao.SetDataSet(&qryGrupoTensao);
    CriaControles();
    CriaEnergia();
}

TNota_Entrada_Categoria::~TNota_Entrada_Categoria() = default;

void TNota_Entrada_Categoria::CriaControles()
{
    QWidget* p = Editor.pnlDocumento;
    if (!p)
        return;
    QGridLayout* g = gradeDe(p);
    db::DataSource* ds = &DS_Nota_Entrada;

    DBEdit28 = edit(p, g, "DBEdit28", "SEQUENCIAL_CATEGORIA_ENTRADA", 1, 0, ds, 60);
    Label28 = rotulo(p, g, "Label28", "Categoria", 0, 0, DBEdit28);
    b_categoria = botao(p, g, "b_categoria", 1, 1, nullptr); // F3: DBEdit28KeyDown
    DBTextCategoria = texto(p, g, "DBTextCategoria", "NOME_CATEGORIA", 1, 2, ds, 3);

    if (!Editor.Controle<QWidget>(u"DBEdit31")) { // the references section may have built it
        DBEdit31 = edit(p, g, "DBEdit31", "CODIGO_INDICE", 1, 5, ds, 40);
        rotulo(p, g, "LabelIndice", "Moeda", 0, 5, DBEdit31);
        b_moeda = botao(p, g, "b_moeda", 1, 6, nullptr); // F3: the references section
        DBTextIndice = texto(p, g, "DBTextIndice", "DESCRICAO_INDICE", 1, 7, ds);
        // A currency's short name ("Real", "Dólar") shows whole.
        DBTextIndice->setMinimumWidth(ui::widthForText(DBTextIndice, QStringLiteral("Dólar (US$)")));
    }

    DBEdtModeloDocumento = edit(p, g, "DBEdtModeloDocumento", "CODIGO_MODELO_DOCUMENTO", 3, 0, ds, 40);
    rotulo(p, g, "LabelModelo", "Modelo", 2, 0, DBEdtModeloDocumento);
    DBTextModeloDocumento = texto(p, g, "DBTextModeloDocumento", "DESCRICAO_MODELO_DOCUMENTO", 3, 1, ds, 2);
    DBEdit2 = edit(p, g, "DBEdit2", "ESPECIE", 3, 3, ds, 50);
    rotulo(p, g, "LabelEspecie", "Espécie", 2, 3, DBEdit2);
    DBEdit3 = edit(p, g, "DBEdit3", "SERIE", 3, 4, ds, 40);
    rotulo(p, g, "LabelSerie", "Série", 2, 4, DBEdit3);
    DBEdit4 = edit(p, g, "DBEdit4", "NOTA_ENTRADA", 3, 5, ds, 80);
    rotulo(p, g, "LabelNumero", "Número", 2, 5, DBEdit4);
    DBEdit30 = edit(p, g, "DBEdit30", "NUMERO_COMPLEMENTO", 3, 7, ds, 80);
    LabelComplemento = rotulo(p, g, "LabelComplemento", "a", 3, 6, DBEdit30);
    DBEdit25 = edit(p, g, "DBEdit25", "DOCUMENTO", 3, 8, ds, 100);
    LabelDocumento = rotulo(p, g, "LabelDocumento", "Documento", 2, 8, DBEdit25);

    DBEdit_ChaveAcessoNFe = edit(p, g, "DBEdit_ChaveAcessoNFe", "CHAVE_ACESSO_NFE", 5, 0, ds, 320, 5);
    rotulo(p, g, "LabelChave", "Chave de Acesso", 4, 0, DBEdit_ChaveAcessoNFe);

    PnConsultaChaveAcesso = ui::create<QWidget>(p, QStringLiteral("PnConsultaChaveAcesso"));
    auto* pc = new QHBoxLayout(PnConsultaChaveAcesso);
    pc->setContentsMargins(0, 0, 0, 0);
    btnSincronizarChave =
        ui::create<QToolButton>(PnConsultaChaveAcesso, QStringLiteral("btnSincronizarChave"));
    btnSincronizarChave->setText(QStringLiteral("Sincronizar"));
    btnConsultarChave = ui::create<QToolButton>(PnConsultaChaveAcesso, QStringLiteral("btnConsultarChave"));
    btnConsultarChave->setText(QStringLiteral("Consultar"));
    imgChaveValida = ui::create<QLabel>(PnConsultaChaveAcesso, QStringLiteral("imgChaveValida"));
    imgChaveValida->setText(QStringLiteral("✔"));
    imgChaveInvalida = ui::create<QLabel>(PnConsultaChaveAcesso, QStringLiteral("imgChaveInvalida"));
    imgChaveInvalida->setText(QStringLiteral("✖"));
    LblResultadoSefaz = ui::create<QLabel>(PnConsultaChaveAcesso, QStringLiteral("LblResultadoSefaz"));
    for (QWidget* w : std::initializer_list<QWidget*>{btnSincronizarChave, btnConsultarChave, imgChaveValida,
                                                      imgChaveInvalida, LblResultadoSefaz})
        pc->addWidget(w);
    g->addWidget(PnConsultaChaveAcesso, 5, 5, 1, 4);
    ui::setShown(PnConsultaChaveAcesso, false);
    ui::setShown(imgChaveValida, false);
    ui::setShown(imgChaveInvalida, false);
    ui::setShown(LblResultadoSefaz, false);
    TimerSefaz = new ui::Timer(this);
    TimerSefaz->setObjectName(QStringLiteral("TimerSefaz"));
    TimerSefaz->setInterval(6000);
    TimerSefaz->OnTimer = ui::method(this, &TNota_Entrada_Categoria::TimerSefazTimer);

    ui::events(b_categoria).OnClick = ui::method(this, &TNota_Entrada_Categoria::b_categoriaClick);
    ui::events(DBEdit28).OnExit = ui::method(this, &TNota_Entrada_Categoria::DBEdit28Exit);
    ui::events(DBEdit28).OnKeyDown = ui::method(this, &TNota_Entrada_Categoria::DBEdit28KeyDown);
    ui::events(DBEdtModeloDocumento).OnExit =
        ui::method(this, &TNota_Entrada_Categoria::DBEdtModeloDocumentoExit);
    ui::events(DBEdit3).OnExit = ui::method(this, &TNota_Entrada_Categoria::DBEdit3Exit);
    ui::events(DBEdit_ChaveAcessoNFe).OnExit =
        ui::method(this, &TNota_Entrada_Categoria::DBEdit_ChaveAcessoNFeExit);
    ui::events(btnConsultarChave).OnClick = [this](QObject*) {
        if (ConsultaChaveSefaz)
            ConsultaChaveSefaz();
    };
}

void TNota_Entrada_Categoria::CriaEnergia()
{
    QWidget* pagina = Editor.tbsEnergia;
    if (!pagina)
        return;
    pnlEnergia = ui::create<QWidget>(pagina, QStringLiteral("pnlEnergia"));
    if (pagina->layout())
        pagina->layout()->addWidget(pnlEnergia);
    auto* g = new QGridLayout(pnlEnergia);
    auto combo = [&](const char* nome, const char* campo, db::DataSource* lista, const char* chave,
                     int coluna) {
        auto* c = ui::create<ui::DataLookupCombo>(pnlEnergia, QString::fromUtf8(nome));
        c->setDataSource(&DS_Nota_Entrada);
        c->setDataField(QString::fromUtf8(campo));
        c->setListSource(lista);
        c->setKeyField(QString::fromUtf8(chave));
        c->setListField(QStringLiteral("DESCRICAO"));
        c->setMinimumWidth(200);
        g->addWidget(c, 1, coluna);
        return c;
    };
    DBLCTipoLigacao =
        combo("DBLCTipoLigacao", "CODIGO_TIPO_LIGACAO", &DS_TipoLigacao, "CODIGO_TIPO_LIGACAO", 0);
    rotulo(pnlEnergia, g, "LabelTipoLigacao", "Tipo de Ligação", 0, 0, DBLCTipoLigacao);
    DBLCGrupoTensao =
        combo("DBLCGrupoTensao", "CODIGO_GRUPO_TENSAO", &DS_GrupoTensao, "CODIGO_GRUPO_TENSAO", 1);
    rotulo(pnlEnergia, g, "LabelGrupoTensao", "Grupo de Tensão", 0, 1, DBLCGrupoTensao);
}

// --- small helpers ---------------------------------------------------------

void TNota_Entrada_Categoria::LigaDados()
{
    if (Editor.MainTable && DS_Nota_Entrada.DataSet() != Editor.MainTable)
        DS_Nota_Entrada.SetDataSet(Editor.MainTable);
    for (db::Query* q : {&Q_EspecieSerie, &qryTipoLigacao, &qryGrupoTensao})
        if (Editor.MainTable && !q->GetDatabase())
            q->SetDatabase(Editor.MainTable->GetDatabase());
}

db::Dataset& TNota_Entrada_Categoria::Nota() const
{
    return *Editor.MainTable;
}

db::Database& TNota_Entrada_Categoria::Banco() const
{
    return *Editor.MainTable->GetDatabase();
}

db::Field& TNota_Entrada_Categoria::F(const char* nome) const
{
    return Nota().FieldByName(QString::fromUtf8(nome));
}

bool TNota_Entrada_Categoria::Editando() const
{
    const db::DataSetState s = Nota().State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool TNota_Entrada_Categoria::Inserindo() const
{
    return Nota().State() == db::DataSetState::Insert;
}

void TNota_Entrada_Categoria::PoeEmEdicao()
{
    if (!Editando())
        Nota().Edit();
}

QWidget* TNota_Entrada_Categoria::W(QStringView nome) const
{
    return Editor.Controle<QWidget>(nome);
}

void TNota_Entrada_Categoria::Mostra(QStringView nome, bool visivel) const
{
    if (QWidget* w = W(nome))
        ui::setShown(w, visivel);
}

void TNota_Entrada_Categoria::MostraAba(const char* pagina, bool visivel) const
{
    const QString nome = QString::fromUtf8(pagina);
    for (ui::PageControl* pc : {Editor.PageControl1, Editor.PageControl2})
        if (pc && pc->pageIndex(nome) >= 0) {
            Editor.MostraPagina(pc, nome, visivel);
            return;
        }
}

void TNota_Entrada_Categoria::HabilitaCor(QWidget* controle, bool habilita) const
{
    if (!controle)
        return;
    controle->setEnabled(habilita);
    ui::setControlColor(controle, habilita ? ui::clWindow : ui::clMenu);
}

rtl::Variant TNota_Entrada_Categoria::Parametro(const char* coluna) const
{
    const QString nome = QString::fromUtf8(coluna);
    if (Editor.Q_Parametros.Active())
        if (const db::Field* f = Editor.Q_Parametros.FindField(nome))
            return Editor.Q_Parametros.IsEmpty() ? rtl::Variant() : f->Value();
    // A column the editor's parameter query does not select yet.
    return ValorSQL(
        Banco(),
        QStringLiteral("SELECT %1 FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA").arg(nome),
        {{QStringLiteral("EMPRESA"), F("CODIGO_EMPRESA").Value()}});
}

void TNota_Entrada_Categoria::ReabreParametros()
{
    db::Query& q = Editor.Q_Parametros;
    q.Close();
    if (!q.GetDatabase())
        q.SetDatabase(Editor.MainTable->GetDatabase());
    q.ParamByName(QStringLiteral("Codigo_empresa")).SetValue(F("CODIGO_EMPRESA").Value());
    q.Open();
}

// --- category lookup and exit ----------------------------------------------

void TNota_Entrada_Categoria::b_categoriaClick(QObject*)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    PoeEmEdicao();
    F("CODIGO_FUNCIONARIO").Clear();
    F("NOME").Clear();
    if (!DBEdit28->isEnabled() || !DBEdit28->isVisible())
        return;
    DBEdit28->setFocus();

    std::unique_ptr<TF_PesquisaGlobal> local;
    TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal;
    if (!pesquisa) {
        local = std::make_unique<TF_PesquisaGlobal>();
        pesquisa = local.get();
    }
    pesquisa->Query.Close();
    pesquisa->Query.SQL.Clear();
    pesquisa->Query.SQL.Add(QStringLiteral("SELECT P.DESCRICAO \"Descrição\", P.SEQUENCIAL_CATEGORIA_ENTRADA "
                                           "\"Código\" FROM (") +
                            SQLCategoriasPermitidas() + QStringLiteral(") P ORDER BY P.DESCRICAO"));
    pesquisa->ResultField = 2;
    pesquisa->WordSearch = false;
    const rtl::Variant escolhida = pesquisa->Open();
    if (escolhida.isNull())
        return;
    F("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(escolhida);
    DBEdit28Exit(b_categoria);
}

void TNota_Entrada_Categoria::DBEdit28KeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3 && b_categoria->isEnabled())
        b_categoriaClick(b_categoria);
}

void TNota_Entrada_Categoria::DBEdit28Exit(QObject* Sender)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    ReabreParametros();
    const rtl::Variant sequencial = F("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    const std::optional<TCategoriaNota> cat = LeCategoriaNota(Banco(), sequencial);
    if (cat) {
        Editor.v_atualiza_boletim = cat->IMPRIME_NOTA_DEVOLUCAO == 0;
        Editor.NFE_transferenciaICMS = cat->NOTA_TRANSFERENCIA_ICMS;
        Editor.NFeEstorno = cat->NFE_ESTORNO;
    }
    if (!Editando())
        return;
    MostraAba("tsDocumentosRelacionados", false);

    const db::Field& campo = F("SEQUENCIAL_CATEGORIA_ENTRADA");
    if (Inserindo() || !(campo.OldValue() == campo.Value())) {
        rtl::Variant complemento;
        const std::optional<QString> nome = DescricaoCategoriaPermitida(Banco(), sequencial, &complemento);
        F("NOME_CATEGORIA").SetAsString(nome.value_or(QString()));
        // The category's complement flag; NOTA_COMPLEMENTO of the row is the origin
        // invoice's number.
        F("CATEGORIA_NOTA_COMPLEMENTO").SetValue(nome ? complemento : rtl::Variant());
    }

    Editor.vInformarQtdeAuxMovEstoque = 0;
    if (cat && CalculoFaturamento && CalculoFaturamento() == u"METODO_M")
        Editor.vInformarQtdeAuxMovEstoque = cat->INFORMAR_QTDE_AUX_MOV_ESTOQUE;

    if (cat)
        AplicaCategoria(*cat, Sender);
    if (cat && !cat->OBRIGATORIO_ORDEM_COMPRA.isNull())
        Editor.obriga_ordem_compra = int(cat->OBRIGATORIO_ORDEM_COMPRA.toInt());

    Editor.utiliza_workflow =
        ValorSQL(Banco(), QStringLiteral("SELECT NVL(ATIVO, 0) FROM KORDA_GER.GRUPO_WORKFLOW "
                                         "WHERE ID_TABELA_BASE = 1"))
            .toInt();
    Mostra(u"panel_Solicitante",
           Editor.utiliza_workflow == 1 && Editor.obriga_ordem_compra == 0 && Editor.Fcontrato_despesa == 0);

    Editor.AjustaAlturaCabecalho();

    // Commission panels as when the editor is shown.
    if (Editor.valida_comissao) {
        Mostra(u"PnlContaCorrente", true);
        Mostra(u"Pnl_FechamentoComissaEntidade", false);
    } else if (Editor.valida_comissao_compra || Editor.valida_fechamento_frete_compra) {
        Mostra(u"PnlContaCorrente", false);
        Mostra(u"Pnl_FechamentoComissaEntidade", true);
        if (auto* l = Editor.Controle<QLabel>(u"lblFechamentoComissaEntidade"))
            l->setText(Editor.valida_comissao_compra ? QStringLiteral("Fechamento Comissão Compra")
                                                     : QStringLiteral("Fechamento Frete Compra"));
    } else {
        Mostra(u"PnlContaCorrente", false);
        Mostra(u"Pnl_FechamentoComissaEntidade", false);
    }

    const bool bo = Editando() && Editor.solicita_boletim_ocorrencia == 1;
    for (const char16_t* n : {u"b_add_boletim", u"b_exclui_boletim"})
        if (QWidget* w = W(n))
            w->setEnabled(bo);

    if (Inserindo() && F("CODIGO_MODELO_DOCUMENTO").AsString() == u"55")
        F("ESPECIE").SetAsString(QStringLiteral("NFe"));

    if (Sender == DBEdit28)
        FocaPrimeiro(
            {u"DBEdtCNPJPessoa", u"DBEdit4", u"DBEdit25", u"DBEdit30", u"dbNFOrigem", u"dbSerieOrigem"});

    ConfiguraNotaEnergia();
    Editor.exibePageControlInferior();
    // ConfiguraTransportePorModelo belongs to the transport section.
    Editor.v_sequencial_categoria_entrada_old = F("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    ExibeConsultaChaveSefaz();
}

void TNota_Entrada_Categoria::AplicaCategoria(const TCategoriaNota& c, QObject*)
{
    Editor.FvNFE_Produtor_Rural = c.NFE_PRODUTOR_RURAL == 1 ? 1 : 0;
    Editor.utiliza_registroc100 = c.EFD_REGISTROC100 == 1 ? 1 : 0;
    Editor.vObrigatorioTituloPagar = c.OBRIGATORIO_TITULO_PAGAR == 1 ? 1 : 0;
    Editor.vRealizaApontamentoRetornoNotaRemessa = c.REALIZAR_APONTAMENTO_RET_REM == 1 ? 1 : 0;
    Editor.utilizaQuantidadeCaixa = c.UTILIZA_QUANTIDADE_CAIXA == 1 ? 1 : 0;
    Editor.valida_comissao = c.VALIDA_COMISSAO == 1;
    Editor.valida_comissao_compra = c.VALIDA_COMISSAO_COMPRA == 1;
    Editor.valida_fechamento_frete_compra = c.VALIDA_FECHAMENTO_FRETE_COMPRA == 1;
    Editor.vNF_Frete = c.FRETE;
    Editor.FsolicitarBoletimOcorrencia = c.SOLICITAR_BOLETIM_OCORRENCIA;

    if (Inserindo()) {
        F("EH_FRETE").SetValue(rtl::Variant(c.FRETE));
        F("CREDITO_CIAP").SetValue(c.CREDITO_CIAP);
        F("EXIGE_OS_MNT_APLICACAO_DIRETA").SetValue(c.EXIGE_OS_MNT_APLICACAO_DIRETA);
    }
    F("IMPRIME_NOTA").SetAsInteger(c.IMPRIME_NOTA_DEVOLUCAO);

    if (Inserindo()) {
        F("CODIGO_MODELO_DOCUMENTO").SetAsString(c.CODIGO_MODELO);
        F("DESCRICAO_MODELO_DOCUMENTO").SetAsString(c.DESCRICAO_MODELO);
        F("ID_MODELO_DOCUMENTO_EFD").SetValue(c.ID_MODELO_DOCUMENTO_EFD);
        F("SERIE").SetAsString(c.Serie_Padrao);
        Editor.v_codigo_modelo_documento_old = c.CODIGO_MODELO;
    }
    ExibeChaveAcesso();
    Editor.v_credito_icms_ativo_permanente = inteiro(c.CREDITO_ICMS_ATIVO_PERMANENTE);

    if (Editor.FvNFE_Produtor_Rural == 1 && Inserindo()) {
        ReabreParametros();
        EspecieSerieProdutorRural();
    }
    AplicaValores(c);

    if (QWidget* fisco = W(nomes::GrupoFisco)) {
        if (const QWidget* box = W(nomes::GrupoBox4))
            fisco->setFixedWidth(box->width() / 2);
        ui::setShown(fisco, Editor.NFE_transferenciaICMS == 1);
    }
    Mostra(nomes::PainelRecepcao, c.SOLICITA_NUMERO_RECEPCAO == 1);
    Editor.Estoque = c.ESTOQUE;

    AplicaAbas(c);
    AplicaVinculos(c);
    MostraAba("tbsContabil", inteiro(BuscaConfiguracao(QStringLiteral("UTILIZA_OBJETO_CUSTO_ENTRADA"))) == 1);
    AplicaTransporte(c);
    AplicaParceiro(c);
    AplicaDevolucaoPropria(c);
    AplicaNotaOrigem(c);
    AplicaNumeracao(c);
    MostraAba("tsDocumentosRelacionados", c.RELACIONAR_DOCUMENTOS == 1);
    AplicaRecepcao(c);
    Editor.v_nf_importacao_cat108 = c.IMPORTACAO == 1 && c.PORTARIA_CAT108_2013 == 1;
}

void TNota_Entrada_Categoria::AplicaValores(const TCategoriaNota& c)
{
    const char16_t* const edits[] = {u"DBEdit7", u"DBEdit8", u"DBEdit9", u"DBEdit29", u"DBEdit10"};
    const bool ativo = inteiro(c.CREDITO_ICMS_ATIVO_PERMANENTE) == 1;
    if (ativo)
        for (const char* campo :
             {"TOTAL_PRODUTOS", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_SERVICO", "VALOR_TOTAL"})
            F(campo).SetAsFloat(0);
    for (const char16_t* n : edits)
        HabilitaCor(W(n), !ativo);
    for (const char16_t* n : botoesVencimento)
        if (QObject* o = Editor.FindComponent(QString::fromUtf16(n))) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setEnabled(!ativo);
            else if (auto* a = qobject_cast<QAction*>(o))
                a->setEnabled(!ativo);
        }
}

void TNota_Entrada_Categoria::AplicaAbas(const TCategoriaNota& c)
{
    MostraAba("TabSheetFrete", false);
    const bool frete = c.FRETE == 1;
    if (frete)
        Mostra(nomes::PainelDistribuicao,
               true); // the states list Q_UF is the references section's
    Mostra(u"lblUFDestino", frete);
    Mostra(u"DBLCUFDestino", frete);
    if (!frete)
        F("UF_DESTINO").Clear();

    const bool impostos = !(c.LIVRO_FISCAL == 0 && c.CONTA_DEBITO == 0);
    MostraAba("TabSheetImpostos", impostos);
    if (impostos) {
        Mostra(nomes::GrupoImpostosIcmsIpi, c.LIVRO_FISCAL == 1 || c.INCLUIR_ESC_PIS_COFINS == 1);
        Mostra(nomes::GrupoOutrosImpostos, c.CONTA_DEBITO == 1);
    }
    MostraAba("TabSheetEquipamento", c.INFORMAR_EQUIPAMENTO_ITEM == 1);
    MostraAba("TabInvoice", c.UTILIZA_INVOICE == 1);
}

void TNota_Entrada_Categoria::AplicaVinculos(const TCategoriaNota& c)
{
    const TVinculosCategoria v = RegraVinculos(c, UtilizaNovaDevolucaoFinanceira());
    Mostra(nomes::GrupoBoletim, v.BoletimOcorrencia);
    Mostra(nomes::GrupoOrdemCompra, v.OrdemCompra);
    Mostra(nomes::GrupoAbastecimento, v.OrdemAbastecimento);
    Mostra(nomes::GrupoContrato, v.ContratoDespesa);
    Mostra(nomes::GrupoRegraFinanceira, v.RegraFinanceira);
    if (!v.CartaFrete)
        Mostra(nomes::GrupoCartaFrete, false);
    Mostra(nomes::GrupoAnimais, v.OrdemAnimais);
    Editor.solicita_boletim_ocorrencia = v.solicita_boletim_ocorrencia;
    Editor.exige_ordem_abastecimento = v.exige_ordem_abastecimento;
    if (v.contrato_despesa)
        Editor.Fcontrato_despesa = *v.contrato_despesa;
}

void TNota_Entrada_Categoria::AplicaTransporte(const TCategoriaNota& c)
{
    const bool transporte = TransporteVisivel(c, F("CODIGO_MODELO_DOCUMENTO").AsString(), Editor.NFeEstorno);
    MostraAba("tbsTransporte", transporte);
    if (auto* placa = Editor.Controle<ui::DataEdit>(nomes::EditPlaca))
        placa->setEditMask(transporte ? QStringLiteral("LLL 0A00") : QString());
    Mostra(nomes::PainelQuantidadeVolumes, transporte && (c.IMPORTACAO == 1 || Editor.NFeEstorno == 1));

    // The freight-modality list is the transport section's.
    if (c.FRETE == 1 && !transporte) {
        Mostra(nomes::PainelTransporte, true);
        for (const char16_t* n : controlesTransporte)
            Mostra(n, false);
    } else if (transporte) {
        for (const char16_t* n : controlesTransporte)
            Mostra(n, true);
    }
}

void TNota_Entrada_Categoria::AplicaParceiro(const TCategoriaNota& c)
{
    const bool cliente = c.DEVOLUCAO == 1;
    // The parties section binds its own partner controls; the names are
    // reached here only when that section is not on the editor.
    Editor.HabilitaFornecedorOuCliente(cliente ? 1 : 0);
    if (!Editor.Partes)
        LigaParceiro(cliente);
    PoeEmEdicao();
    F(cliente ? "CODIGO_FORNECEDOR" : "CODIGO_CLIENTE").Clear();
}

void TNota_Entrada_Categoria::LigaParceiro(bool cliente)
{
    if (auto* l = Editor.Controle<QLabel>(u"Label1"))
        l->setText(cliente ? QStringLiteral("Cliente") : QStringLiteral("Fornecedor"));
    const struct {
        const char16_t* controle;
        const char* fornecedor;
        const char* cliente;
    } ligacoes[] = {{u"DBEdit1", "CODIGO_FORNECEDOR", "CODIGO_CLIENTE"},
                    {u"DBEdtCNPJPessoa", "CGC_FORNECEDOR", "CGC_CLIENTE"},
                    {u"DBText1", "RAZAO_SOCIAL_FORNECEDOR", "RAZAO_SOCIAL_CLIENTE"}};
    for (const auto& l : ligacoes)
        if (auto* d = dynamic_cast<ui::DataAware*>(Editor.FindComponent(QString::fromUtf16(l.controle))))
            d->setDataField(QString::fromUtf8(cliente ? l.cliente : l.fornecedor));
}

void TNota_Entrada_Categoria::AplicaDevolucaoPropria(const TCategoriaNota& c)
{
    if (!(c.DEVOLUCAO == 1 && Inserindo() && c.IMPRIME_NOTA_DEVOLUCAO == 1))
        return;
    ReabreParametros();
    if (inteiro(Parametro("CONTROLA_NUMERACAO_NOTA")) != 1) {
        if (F("SITUACAO").AsString() != u"F")
            AplicaEspecieSerieDoModelo(true, false);
        return;
    }
    F("SERIE").SetValue(Parametro("SERIE_MATERIA_PRIMA"));
    F("ESPECIE").SetValue(Parametro("ESPECIE_MATERIA_PRIMA"));
    if (F("NOTA_ENTRADA").IsNull())
        F("NOTA_ENTRADA")
            .SetAsFloat(ProximoNumeroDevolucao(Banco(), F("CODIGO_EMPRESA").AsFloat(),
                                               F("ESPECIE").AsString(), F("SERIE").AsString()));
}

void TNota_Entrada_Categoria::AplicaEspecieSerieDoModelo(bool ComEspecie, bool SerieSoComFormato)
{
    Q_EspecieSerie.Close();
    Q_EspecieSerie.Open();
    if (Q_EspecieSerie.IsEmpty())
        return;
    const auto f = [this](const char* n) -> db::Field& {
        return Q_EspecieSerie.FieldByName(QString::fromUtf8(n));
    };
    if (!f("SERIE_PADRAO").IsNull())
        F("SERIE").SetValue(f("SERIE_PADRAO").Value());
    if (ComEspecie && (!SerieSoComFormato || !f("ESPECIE_PADRAO").IsNull()))
        F("ESPECIE").SetValue(f("ESPECIE_PADRAO").Value());
    if (!f("FORMATO_SERIE").IsNull() && (!SerieSoComFormato || !f("SERIE_PADRAO").IsNull()))
        F("SERIE").SetValue(f("SERIE_FORMATADA").Value());
    if (Editor.FvNFE_Produtor_Rural == 1)
        EspecieSerieProdutorRural();
}

void TNota_Entrada_Categoria::EspecieSerieProdutorRural()
{
    F("ESPECIE").SetValue(Parametro("ESPECIE_NFE_ENT_PRODUTOR_RURAL"));
    F("SERIE").SetValue(Parametro("SERIE_NFE_ENT_PRODUTOR_RURAL"));
}

void TNota_Entrada_Categoria::AplicaNotaOrigem(const TCategoriaNota& c)
{
    const bool origem = c.NOTA_COMPLEMENTO == 1;
    MostraCamposDoCampo(QStringLiteral("NOTA_COMPLEMENTO"), origem, true);
    MostraCamposDoCampo(QStringLiteral("SERIE_COMPLEMENTO"), origem, true);
    Mostra(u"b_NF_Origem", origem);
}

// Every data control of the header bound to the field, with its label and
// lookup button.
void TNota_Entrada_Categoria::MostraCamposDoCampo(const QString& campo, bool visivel, bool limpa)
{
    if (Editor.Panel1)
        for (QWidget* w : Editor.Panel1->findChildren<QWidget*>()) {
            auto* d = dynamic_cast<ui::DataAware*>(w);
            if (!d || d->DataField().compare(campo, Qt::CaseInsensitive) != 0)
                continue;
            ui::setShown(w, visivel);
            if (QAbstractButton* b = ui::lookupButton(w))
                ui::setShown(b, visivel);
            for (QLabel* l : Editor.Panel1->findChildren<QLabel*>())
                if (l->buddy() == w)
                    ui::setShown(l, visivel);
        }
    if (!visivel && limpa)
        if (db::Field* f = Nota().FindField(campo); f && !f->IsNull())
            f->Clear();
}

void TNota_Entrada_Categoria::AplicaNumeracao(const TCategoriaNota& c)
{
    QWidget* const edits[] = {DBEdit2, DBEdit3, DBEdit4, DBEdit25, DBEdit30};
    if (Editor.Dados() && Editor.Dados()->utiliza_nfe == 1 && c.IMPRIME_NOTA_DEVOLUCAO == 1) {
        ReabreParametros();
        if (Inserindo()) {
            QString tipo;
            if (c.DEVOLUCAO != 1) {
                tipo = QStringLiteral("NE");
                F("SERIE").SetValue(Parametro("SERIE_MATERIA_PRIMA"));
                F("ESPECIE").SetValue(Parametro("ESPECIE_MATERIA_PRIMA"));
            } else {
                tipo = QStringLiteral("DS");
                F("SERIE").SetValue(Parametro("SERIE_DEVOLUCAO_SAIDA"));
                F("ESPECIE").SetValue(Parametro("ESPECIE_DEVOLUCAO_SAIDA"));
            }
            if (Editor.FvNFE_Produtor_Rural == 1)
                tipo = QStringLiteral("NEP");
            const rtl::Variant numero = ValorSQL(
                Banco(),
                QStringLiteral("SELECT KORDA_MAT.GERAR_NUMERO_NFE(:EMPRESA, "
                               ":TIPO) NUMERO_NOTA FROM DUAL"),
                {{QStringLiteral("EMPRESA"), F("CODIGO_EMPRESA").Value()}, {QStringLiteral("TIPO"), tipo}});
            F("NOTA_ENTRADA").SetValue(numero);
            F("ORIGEM").SetAsString(QStringLiteral("D"));
        }
        for (QWidget* e : edits)
            HabilitaCor(e, false);
        return;
    }
    if (Inserindo())
        F("ORIGEM").SetAsString(QStringLiteral("M"));
    for (QWidget* e : edits)
        HabilitaCor(e, true);
    // The model's defaults are for a new invoice: a stored invoice keeps the series of its document.
    if (Inserindo() && F("SITUACAO").AsString() != u"F") {
        Q_EspecieSerie.Close();
        Q_EspecieSerie.Open();
        if (!Q_EspecieSerie.IsEmpty()) {
            const auto f = [this](const char* n) -> db::Field& {
                return Q_EspecieSerie.FieldByName(QString::fromUtf8(n));
            };
            if (!f("SERIE_PADRAO").IsNull())
                F("SERIE").SetValue(f("SERIE_PADRAO").Value());
            if (Inserindo() && !f("ESPECIE_PADRAO").IsNull())
                F("ESPECIE").SetValue(f("ESPECIE_PADRAO").Value());
            if (!f("FORMATO_SERIE").IsNull() && !f("SERIE_PADRAO").IsNull())
                F("SERIE").SetValue(f("SERIE_FORMATADA").Value());
        }
        if (Editor.FvNFE_Produtor_Rural == 1)
            EspecieSerieProdutorRural();
    }
}

void TNota_Entrada_Categoria::AplicaRecepcao(const TCategoriaNota& c)
{
    // The piece and weight columns of the reception grid belong to the conference
    // section.
    Mostra(nomes::GrupoRecepcaoFisica, c.POSSUI_RECEPCAO_FISICA == 1 || c.SOLICITAR_BOLETIM_OCORRENCIA == 1 ||
                                           c.POSSUI_RECEPCAO_MATERIAL == 1);
}

void TNota_Entrada_Categoria::FocaPrimeiro(std::initializer_list<const char16_t*> nomes)
{
    for (const char16_t* n : nomes)
        if (QWidget* w = W(n); w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus();
            return;
        }
}

// --- document model, species and series ------------------------------------

void TNota_Entrada_Categoria::Q_EspecieSerieBeforeOpen(db::Dataset&)
{
    Q_EspecieSerie.ParamByName(QStringLiteral("CODIGO")).SetValue(F("CODIGO_MODELO_DOCUMENTO").Value());
}

void TNota_Entrada_Categoria::ReabreEspecieSerie()
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    Q_EspecieSerie.Close();
    Q_EspecieSerie.Open();
}

void TNota_Entrada_Categoria::DBEdtModeloDocumentoExit(QObject*)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    const QString modelo = F("CODIGO_MODELO_DOCUMENTO").AsString();
    if (!modelo.isEmpty()) {
        db::Query q(&Banco());
        q.SQL.SetText(QStringLiteral("SELECT DESCRICAO, ID_MODELO_DOCUMENTO_EFD "
                                     "FROM KORDA_FIS.MODELO_DOCUMENTO_EFD "
                                     "WHERE CODIGO = :CODIGO"));
        q.ParamByName(QStringLiteral("CODIGO")).SetAsString(modelo);
        q.Open();
        if (q.Eof()) {
            PoeEmEdicao();
            F("DESCRICAO_MODELO_DOCUMENTO").SetAsString(QString());
            F("ID_MODELO_DOCUMENTO_EFD").Clear();
            ui::MessageDlg(QStringLiteral("Modelo do Documento inválido ou não cadastrado!"), ui::mtWarning,
                           ui::mbOK);
            if (DBEdtModeloDocumento->isEnabled())
                DBEdtModeloDocumento->setFocus();
            rtl::Abort();
        }
        PoeEmEdicao();
        F("DESCRICAO_MODELO_DOCUMENTO").SetValue(q.Fields(0).Value());
        F("ID_MODELO_DOCUMENTO_EFD").SetValue(q.Fields(1).Value());
        ConfiguraNotaEnergia();

        const QString anterior = Editor.v_codigo_modelo_documento_old;
        if (modelo != anterior) {
            if (!ModeloTransporte(modelo) && Editor.NFeEstorno != 1) {
                MostraAba("tbsTransporte", false);
                if (ModeloTransporte(anterior))
                    for (const char* campo :
                         {"TIPO_FRETE", "CODIGO_MODALIDADE_TRANSPORTE", "DESCRICAO_MODALIDADE_TRANSP"})
                        F(campo).Clear();
                Editor.exibePageControlInferior();
            } else {
                MostraAba("tbsTransporte", true);
                // ConfiguraTransportePorModelo belongs to the transport section.
                Editor.exibePageControlInferior();
            }
        }
        // AtualizaTransportadoraCTe belongs to the transport section.
        Editor.v_codigo_modelo_documento_old = modelo;
    } else if (Editando()) {
        F("DESCRICAO_MODELO_DOCUMENTO").SetAsString(QString());
        F("ID_MODELO_DOCUMENTO_EFD").Clear();
    }

    ExibeChaveAcesso();
    ExibeConsultaChaveSefaz();
    if (PnConsultaChaveAcesso && ui::isShown(PnConsultaChaveAcesso)) {
        Editor.v_ChaveAcessoNfe.clear();
        Editor.FErroChaveAcessoSefaz = QStringLiteral("N");
        DBEdit_ChaveAcessoNFeExit(DBEdtModeloDocumento);
    }
    if (modelo != u"55")
        Editor.FErroChaveAcessoSefaz = QStringLiteral("N");
}

void TNota_Entrada_Categoria::DBEdit3Exit(QObject*)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    // The typed text is stored first, so a failing format keeps the series as
    // typed.
    DBEdit3->UpdateRecord();
    const QString serie = F("SERIE").AsString();
    if (serie.isEmpty())
        return;
    Q_EspecieSerie.Close();
    Q_EspecieSerie.Open();
    if (Q_EspecieSerie.IsEmpty() || Q_EspecieSerie.FieldByName(QStringLiteral("FORMATO_SERIE")).IsNull())
        return;
    const QString formatada =
        FormataSerie(Banco(), serie, Q_EspecieSerie.FieldByName(QStringLiteral("FORMATO_SERIE")).AsString());
    PoeEmEdicao();
    F("SERIE").SetAsString(formatada);
    DBEdit3->setText(formatada);
}

// --- access key --------------------------------------------------------------

void TNota_Entrada_Categoria::ExibeChaveAcesso()
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    const rtl::Variant eletronico = BuscaValorCampo(
        QStringLiteral("KORDA_FIS.MODELO_DOCUMENTO_EFD"), QStringLiteral("ELETRONICO"),
        QStringLiteral("ID_MODELO_DOCUMENTO_EFD"), QString(), F("ID_MODELO_DOCUMENTO_EFD").Value());
    HabilitaCor(DBEdit_ChaveAcessoNFe, F("IMPRIME_NOTA").AsInteger() == 0 && inteiro(eletronico) == 1);
}

bool TNota_Entrada_Categoria::UtilizaConsultaChaveSefaz()
{
    LigaDados();
    if (!Editor.MainTable)
        return false;
    if (F("CODIGO_MODELO_DOCUMENTO").AsString() != u"55")
        return false;
    const rtl::Variant consulta = ValorSQL(Banco(),
                                           QStringLiteral("SELECT NVL(CONSULTA_CHAVE_ACESSO_SEFAZ, 0) FROM "
                                                          "KORDA_MAT.NOTA_ENTRADA_PARAMETROS "
                                                          "WHERE CODIGO_EMPRESA = :EMPRESA"),
                                           {{QStringLiteral("EMPRESA"), F("CODIGO_EMPRESA").Value()}});
    return consulta.toFloat() > 0;
}

void TNota_Entrada_Categoria::ExibeConsultaChaveSefaz()
{
    LigaDados();
    if (!Editor.MainTable || !PnConsultaChaveAcesso)
        return;
    LblResultadoSefaz->clear();
    ui::setShown(LblResultadoSefaz, false);
    TimerSefaz->setEnabled(false);
    const bool mostra = UtilizaConsultaChaveSefaz() && DBEdit_ChaveAcessoNFe->isEnabled() &&
                        Editor.auxT == 0 && F("IMPORTADA").AsInteger() == 0;
    ui::setShown(PnConsultaChaveAcesso, mostra);
    if (mostra)
        TimerSefaz->setEnabled(true);
}

void TNota_Entrada_Categoria::DBEdit_ChaveAcessoNFeExit(QObject*)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    const QString chave = F("CHAVE_ACESSO_NFE").AsString().trimmed();
    if (chave.isEmpty() || F("IMPORTADA").AsInteger() != 0) {
        Editor.FErroChaveAcessoSefaz = QStringLiteral("N");
        return;
    }
    btnSincronizarChave->setEnabled(true);
    btnConsultarChave->setEnabled(true);
    ExibeConsultaChaveSefaz();
    if (ui::isShown(PnConsultaChaveAcesso) && chave != Editor.v_ChaveAcessoNfe) {
        Editor.SincronizaTecnoSpeed = 0;
        if (ConsultaChaveSefaz)
            ConsultaChaveSefaz();
    }
    Editor.v_ChaveAcessoNfe = chave;
}

void TNota_Entrada_Categoria::TimerSefazTimer(QObject*)
{
    if (!ui::isShown(LblResultadoSefaz))
        return;
    LblResultadoSefaz->clear();
    ui::setShown(LblResultadoSefaz, false);
    ui::setFontColor(LblResultadoSefaz, ui::clWindowText);
}

void TNota_Entrada_Categoria::ReiniciaConsultaChave()
{
    ui::setShown(imgChaveValida, false);
    ui::setShown(imgChaveInvalida, false);
    btnSincronizarChave->setEnabled(false);
    btnConsultarChave->setEnabled(false);
}

void TNota_Entrada_Categoria::ParaTimerSefaz()
{
    TimerSefaz->setEnabled(false);
}

// --- energy ------------------------------------------------------------------

void TNota_Entrada_Categoria::ConfiguraNotaEnergia()
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    const bool energia = ModeloEnergia(F("CODIGO_MODELO_DOCUMENTO").AsString());
    if (energia) {
        MostraAba("tbsEnergia", true);
        for (db::Query* q : {&qryTipoLigacao, &qryGrupoTensao})
            if (!q->Active())
                q->Open();
        db::Query p(&Banco());
        p.SQL.SetText(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM "
                                     "KORDA_MAT.PARAMETRO_MATERIAIS "
                                     "WHERE CODIGO_EMPRESA = :EMPRESA"));
        p.ParamByName(QStringLiteral("EMPRESA")).SetValue(F("CODIGO_EMPRESA").Value());
        p.Open();
        if (!p.Eof() && Editando())
            for (int i = 0; i < 2; ++i) {
                db::Field& campo = F(i == 0 ? "CODIGO_TIPO_LIGACAO" : "CODIGO_GRUPO_TENSAO");
                const double padrao = p.Fields(i).AsFloat();
                if ((campo.IsNull() || campo.AsFloat() == 0) && padrao > 0)
                    campo.SetAsFloat(padrao);
            }
        return;
    }
    // Null reads as 0 already; only a value is reset, so showing an invoice changes nothing.
    if (Editando())
        for (const char* campo : {"CODIGO_TIPO_LIGACAO", "CODIGO_GRUPO_TENSAO"})
            if (!F(campo).IsNull() && F(campo).AsFloat() != 0)
                F(campo).SetAsInteger(0);
    MostraAba("tbsEnergia", false);
}

// --- other operations
// ----------------------------------------------------------

QString TNota_Entrada_Categoria::retornaSituacaoNfe(double sequencial)
{
    LigaDados();
    return SituacaoNfePropria(Banco(), sequencial);
}

bool TNota_Entrada_Categoria::UtilizaNovaDevolucaoFinanceira()
{
    LigaDados();
    double entrada = 0;
    auto* data = Editor.Controle<ui::DataDateEdit>(u"DBDateEdit1");
    if (data && data->DataSource() && data->DataSource()->DataSet() == Editor.MainTable)
        entrada = data->Date(); // as typed, before it reaches the field
    else if (Editor.MainTable && !F("DATA_ENTRADA").IsNull())
        entrada = F("DATA_ENTRADA").AsDateTime();
    return NovaDevolucaoFinanceira(BuscaConfiguracao(QStringLiteral("INICIO_NOVA_DEV_FINANCEIRA")), entrada);
}

void TNota_Entrada_Categoria::ArranjaDocumentoComplemento(bool Complemento, bool Documento)
{
    ui::setShown(DBEdit30, Complemento);
    ui::setShown(LabelComplemento, Complemento);
    ui::setShown(DBEdit25, Documento);
    ui::setShown(LabelDocumento, Documento);
    // Tab order: the document follows the number when it is shown, else the
    // complement does.
    if (Documento) {
        QWidget::setTabOrder(DBEdit4, DBEdit25);
        QWidget::setTabOrder(DBEdit25, DBEdit30);
    } else {
        QWidget::setTabOrder(DBEdit4, DBEdit30);
        QWidget::setTabOrder(DBEdit30, DBEdit25);
    }
}

void TNota_Entrada_Categoria::HabilitaCategoriaIndice(bool Inserindo)
{
    QWidget* indice = W(u"DBEdit31");
    QWidget* botaoIndice = W(u"b_moeda");
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit28), static_cast<QWidget*>(b_categoria), indice, botaoIndice})
        HabilitaCor(w, Inserindo);
    if (Inserindo) {
        FocaPrimeiro({u"DBEdit28", u"DBEdtCNPJPessoa", u"DBEdit4", u"DBEdit25", u"DBEdit30", u"dbNFOrigem",
                      u"dbSerieOrigem"});
        return;
    }
    if (DBEdit4->isEnabled() && DBEdit4->isVisible())
        DBEdit4->setFocus();
    else if (Editor.PageControl1 && Editor.TabSheetItens)
        Editor.PageControl1->setActivePage(Editor.TabSheetItens);
}

void TNota_Entrada_Categoria::TravaCamposChave(bool Trava)
{
    for (QWidget* w : {static_cast<QWidget*>(DBEdit25), static_cast<QWidget*>(DBEdit30), W(u"DBEdit31"),
                       static_cast<QWidget*>(DBEdit2), static_cast<QWidget*>(DBEdit3)})
        if (w)
            w->setEnabled(!Trava);
    DBEdit4->setEnabled(!Trava && DBEdit28->isEnabled());
    if (Editor.Totais)
        Editor.Totais->TravaDatas(Trava);
}

void TNota_Entrada_Categoria::TravaNotaImportada(bool trava)
{
    if (pnlEnergia)
        pnlEnergia->setEnabled(!trava);
}

void TNota_Entrada_Categoria::TravaCategoria()
{
    HabilitaCor(DBEdit28, false);
    HabilitaCor(b_categoria, false);
}
