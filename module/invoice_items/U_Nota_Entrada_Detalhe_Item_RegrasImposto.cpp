/*
 * Shows the ICMS, IPI and PIS/COFINS entry rules side by side, each box filled by its own query
 * that looks up one rule by its id. The constructor writes the SQL and binds read-only edits to
 * column names while the queries are still closed. ChamaTela then stores the three keys and shows
 * the form modally, and the show event runs FormShow, which opens the queries and sets the display
 * formats. The boxes and the queries meet only through column names, so a select alias and its row
 * entry must change together.
 */
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"

#include "module/framework/U_DataModule_Library.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The constructor does not assign this pointer; whoever creates the viewer has to set it.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto* F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;

namespace {

// Tried on all three queries, since each rule table carries its validity period and its creation
// and change stamps.
const char* const kDatas[] = {"DATA_INICIAL", "DATA_FINAL", "DATA_CRIACAO", "DATA_ALTERACAO"};

// Sets how numbers and dates are displayed, without touching the stored values. A column the query
// does not have is skipped silently, so a misspelt name shows up only as an unformatted edit.
void Formata(db::Query& q, std::initializer_list<const char*> taxas)
{
    for (const char* t : taxas)
        if (db::Field* f = q.FindField(QString::fromUtf8(t)))
            f->DisplayFormat = QStringLiteral("#,0.00");
    for (const char* d : kDatas)
        if (db::Field* f = q.FindField(QString::fromUtf8(d)))
            f->DisplayFormat = QStringLiteral("dd/mm/yyyy hh:mm");
}

} // namespace

// Each data source takes the address of its query. The header declares the queries before the data
// sources, so they are already constructed here; keep that order.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto::TF_Nota_Entrada_Detalhe_Item_RegrasImposto(QWidget* AOwner)
    : ui::Form(AOwner)
    , DS_ICMS(&Q_ICMS)
    , DS_IPI(&Q_IPI)
    , DS_PISCOFINS(&Q_PISCOFINS)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Item_RegrasImposto"));
    setWindowTitle(QStringLiteral("Regras de Impostos de Entrada"));
    // Only the SQL text is set at this point. The database and the keys are supplied in FormShow,
    // so building the form reads nothing.
    CriaConsultas();
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    B_Sair = ui::create<QToolButton>(barra, QStringLiteral("B_Sair"));
    B_Sair->setText(QStringLiteral("&Sair"));
    barra->addWidget(B_Sair);
    layout->addWidget(barra);
    auto* caixas = new QHBoxLayout;
    layout->addLayout(caixas);
    // The second name in each pair must be a column of Q_ICMS, either from r.* or an alias made in
    // CriaConsultas. DESCRICAO_NATUREZA and PERCENTUAL_DESTINO, for instance, exist only as
    // aliases there. The rows appear in the order listed.
    GB_ICMS = Grade("GB_ICMS", " ICMS ", DS_ICMS,
                    {{"Código Regra", "ID_PARAMETRO_IMP_ENT_ICMS"},
                     {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
                     {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"},
                     {"UF Origem", "UF_ORIGEM"},
                     {"UF Destino", "UF_DESTINO"},
                     {"Natureza", "DESCRICAO_NATUREZA"},
                     {"Enquadramento", "DESCRICAO_ENQUADRAMENTO"},
                     {"NCM", "CODIGO_NCM"},
                     {"Data Inicial", "DATA_INICIAL"},
                     {"Data Final", "DATA_FINAL"},
                     {"CFOP", "CODIGO_NATUREZA_OPERACAO"},
                     {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},
                     {"Alíquota", "ALIQUOTA"},
                     {"Redução", "ALIQUOTA_REDUCAO"},
                     {"ST Interna", "PERC_ST_INTERNO"},
                     {"ST MVA", "PERC_ST_MVA"},
                     {"ST Redução", "PERC_ST_REDUCAO"},
                     {"Alíquota Diferimento", "ALIQUOTA_DIFERIMENTO"},
                     {"Usuário Criação", "USUARIO_CRIACAO"},
                     {"Data Criação", "DATA_CRIACAO"},
                     {"Usuário Alteração", "USUARIO_ALTERACAO"},
                     {"Data Alteração", "DATA_ALTERACAO"},
                     {"Alíquota Origem", "ALIQUOTA_ORIGEM"},
                     {"Alíq. ICMS Interno", "ALIQUOTA_ICMS_INTERNO"},
                     {"Alíquota Diferencial", "ALIQUOTA_DIFERENCIAL"},
                     {"Forma Cálculo", "DESCRICAO_FORMA_CALCULO"},
                     {"Monofásico", "TRIBUTACAO_MONOFASICA"},
                     {"Motivo Redução ad rem", "DESCRICAO_MOTIVO_AD_REM"},
                     {"Percentual Destino", "PERCENTUAL_DESTINO"},
                     {"Alíq.ad rem ICMS Retido Ant.", "ALIQUOTA_AD_REM_RETIDO_ANT"}});
    // The CNPJ and company name come from a left join on the supplier, so they stay blank for a
    // rule that names none.
    GB_IPI = Grade("GB_IPI", " IPI ", DS_IPI,
                   {{"Código Regra", "ID_PARAMETRO_IMP_ENT_IPI"},
                    {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
                    {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"},
                    {"Fornecedor", "ID_ENTIDADE"},
                    {"CNPJ", "CGC"},
                    {"Razão Social", "RAZAO_SOCIAL"},
                    {"NCM", "CODIGO_NCM"},
                    {"Data Inicial", "DATA_INICIAL"},
                    {"Data Final", "DATA_FINAL"},
                    {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},
                    {"Alíquota", "ALIQUOTA"},
                    {"Usuário Criação", "USUARIO_CRIACAO"},
                    {"Data Criação", "DATA_CRIACAO"},
                    {"Usuário Alteração", "USUARIO_ALTERACAO"},
                    {"Data Alteração", "DATA_ALTERACAO"}});
    GB_PISCOFINS = Grade("GB_PISCOFINS", " PIS/COFINS ", DS_PISCOFINS,
                         {{"Código Regra", "ID_PARAMETRO_IMP_ENT_PISCOFINS"},
                          {"Código Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA"},
                          {"Categoria", "DESCRICAO_CATEGORIA_ENTRADA"},
                          {"Fornecedor", "ID_ENTIDADE"},
                          {"CNPJ", "CGC"},
                          {"Razão Social", "RAZAO_SOCIAL"},
                          {"Enquadramento", "DESCRICAO_ENQUADRAMENTO"},
                          {"NCM", "CODIGO_NCM"},
                          {"Data Inicial", "DATA_INICIAL"},
                          {"Data Final", "DATA_FINAL"},
                          {"Base de Crédito", "CODIGO_BASE_CREDITO"},
                          {"Tipo de Crédito", "CODIGO_TIPO_CREDITO"},
                          {"CST", "CODIGO_SITUACAO_TRIBUTARIA"},
                          {"Alíquota PIS", "ALIQUOTA_PIS"},
                          {"Alíquota COFINS", "ALIQUOTA_COFINS"},
                          {"Crédito Presumido", "CREDITO_PRESUMIDO"},
                          {"Usuário Criação", "USUARIO_CRIACAO"},
                          {"Data Criação", "DATA_CRIACAO"},
                          {"Usuário Alteração", "USUARIO_ALTERACAO"},
                          {"Data Alteração", "DATA_ALTERACAO"}});
    caixas->addWidget(GB_ICMS);
    caixas->addWidget(GB_IPI);
    caixas->addWidget(GB_PISCOFINS);
    // Setting the modal result ends the ShowModal call that ChamaTela is waiting in.
    connect(B_Sair, &QToolButton::clicked, this, [this] { setModalResult(ui::mrCancel); });
    // Loading hangs on the show event, so each showing reads the keys that ChamaTela has just
    // stored.
    OnShow = [this](QObject*) { FormShow(); };
    // Comes after the boxes are created because resizeEvent uses their three pointers without a
    // null check.
    resize(1100, 700);
}

// Builds one titled box with a labelled edit per pair and returns it for the caller to place. The
// box belongs to the form and the edits belong to the box, so Qt frees them all.
QGroupBox* TF_Nota_Entrada_Detalhe_Item_RegrasImposto::Grade(
    const char* nome, const char* titulo, db::DataSource& fonte,
    std::initializer_list<std::pair<const char*, const char*>> linhas)
{
    auto* caixa = ui::create<QGroupBox>(this, QString::fromUtf8(nome));
    caixa->setTitle(QString::fromUtf8(titulo));
    auto* grade = new QFormLayout(caixa);
    for (const auto& [rotulo, campo] : linhas) {
        auto* edit = new ui::DataEdit(caixa);
        // The box name goes in front because columns repeat between taxes: ALIQUOTA becomes
        // GB_ICMS_ALIQUOTA in one box and GB_IPI_ALIQUOTA in another.
        edit->setObjectName(QString::fromUtf8(nome) + u'_' + QString::fromUtf8(campo));
        // Read-only is set on the link to the data as well as on the widget, before the edit is
        // connected to its source.
        edit->dataLink().ReadOnly = true;
        ui::setReadOnly(edit, true);
        edit->setDataSource(&fonte);
        edit->setDataField(QString::fromUtf8(campo));
        grade->addRow(QString::fromUtf8(rotulo), edit);
    }
    return caixa;
}

// Member data sources are destroyed as soon as this body ends, while Qt deletes child widgets
// later, in the base destructor. Without the detaching, the edits would still point at destroyed
// sources. The search is recursive, so it reaches the edits inside the boxes; labels and other
// plain widgets fail the cast and are skipped.
TF_Nota_Entrada_Detalhe_Item_RegrasImposto::~TF_Nota_Entrada_Detalhe_Item_RegrasImposto()
{
    // The rows' edits outlive the data sources (children go last).
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
}

// Prepares three queries of the same shape: all columns of one rule, readable texts for its codes,
// and a single key parameter. The category is an inner join, so a rule without one returns no row,
// while a missing NCM only leaves that row blank.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::CriaConsultas()
{
    // Ends the select list of all three queries. It has no trailing comma, so it must come last
    // and the text before it must end with one.
    const QString categoria = QStringLiteral("       c.descricao descricao_categoria_entrada,\n"
                                             "       cf.codigo_ncm\n");
    Q_ICMS.Name = QStringLiteral("Q_ICMS");
    // The decodes have defaults that matter: a difal_forma_calculo other than 'D', null included,
    // reads as 'Base Única', and a null motivo_reducao_ad_rem becomes 9 and reads as 'Outros'.
    Q_ICMS.SQL.SetText(
        QStringLiteral(
            "select 0 selecionado, r.*,\n"
            "       decode(r.natureza_estabelecimento, 1, 'Distribuidor', 2, 'Fabricante', 3, 'Operador "
            "Logístico',\n"
            "              4, 'Importador', '') descricao_natureza,\n"
            "       decode(r.enquadramento_estabelecimento, 1, 'Consumidor', 2, 'Simples Nacional', '') "
            "descricao_enquadramento,\n"
            "       decode(r.difal_forma_calculo, 'D', 'Base Dupla (Por Dentro)', 'Base Única (Por Fora)') "
            "descricao_forma_calculo,\n"
            "       case when exists (select 1 from KORDA_FIS.SITUACAO_TRIBUTARIA s\n"
            "                          where s.codigo_situacao_tributaria = r.codigo_situacao_tributaria\n"
            "                            and s.tributacao_monofasica = 1) then 'Sim' else 'Não' end "
            "tributacao_monofasica,\n"
            "       nvl(r.motivo_reducao_ad_rem, 9) motivo_ad_rem,\n"
            "       decode(nvl(r.motivo_reducao_ad_rem, 9), 9, 'Outros', 'Transporte coletivo de "
            "passageiros') "
            "descricao_motivo_ad_rem,\n"
            "       nvl(r.aliquota_destino, 0) percentual_destino,\n"
            "       nvl(r.aliquota_ad_rem_icms_ret_ant, 0) aliquota_ad_rem_retido_ant,\n") %
        categoria %
        QStringLiteral("  from KORDA_FIS.PARAMETRO_IMP_ENT_ICMS r\n"
                       "  join KORDA_MAT.CATEGORIA_NOTA_ENTRADA c on c.sequencial_categoria_entrada = "
                       "r.sequencial_categoria_entrada\n"
                       "  left join KORDA_FIS.CLASSIFICACAO_FISCAL cf on cf.id_classificacao_fiscal = "
                       "r.id_classificacao_fiscal\n"
                       " where r.id_parametro_imp_ent_icms = :id_parametro_imp_ent_icms"));
    // Shared by the IPI and PIS/COFINS queries. The left join keeps rules that have no supplier.
    const QString fornecedor =
        QStringLiteral("  left join KORDA_MAT.FORNECEDOR f on f.id_entidade = r.id_entidade\n");
    Q_IPI.Name = QStringLiteral("Q_IPI");
    Q_IPI.SQL.SetText(
        QStringLiteral("select r.*, f.razao_social, f.cgc,\n") % categoria %
        QStringLiteral("  from KORDA_FIS.PARAMETRO_IMP_ENT_IPI r\n"
                       "  join KORDA_MAT.CATEGORIA_NOTA_ENTRADA c on "
                       "c.sequencial_categoria_entrada = r.sequencial_categoria_entrada\n") %
        fornecedor %
        QStringLiteral("  left join KORDA_FIS.CLASSIFICACAO_FISCAL cf on cf.id_classificacao_fiscal = "
                       "r.id_classificacao_fiscal\n"
                       " where r.id_parametro_imp_ent_ipi = :id_parametro_imp_ent_ipi"));
    Q_PISCOFINS.Name = QStringLiteral("Q_PISCOFINS");
    // The codes of enquadramento_estabelecimento read differently here than in Q_ICMS: 1 is
    // 'Pessoa Jurídica' here but 'Consumidor' there, so the two decodes cannot be merged.
    Q_PISCOFINS.SQL.SetText(
        QStringLiteral(
            "select r.*, f.razao_social, f.cgc,\n"
            "       decode(r.enquadramento_estabelecimento, 1, 'Pessoa Jurídica', 2, 'Pessoa Física',\n"
            "              3, 'Consumidor Final', '') descricao_enquadramento,\n") %
        categoria %
        QStringLiteral("  from KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS r\n"
                       "  join KORDA_MAT.CATEGORIA_NOTA_ENTRADA c on c.sequencial_categoria_entrada = "
                       "r.sequencial_categoria_entrada\n") %
        fornecedor %
        QStringLiteral("  left join KORDA_FIS.CLASSIFICACAO_FISCAL cf on cf.id_classificacao_fiscal = "
                       "r.id_classificacao_fiscal\n"
                       " where r.id_parametro_imp_ent_piscofins = :id_parametro_imp_ent_piscofins"));
}

// The keys have to be stored before ShowModal, because FormShow reads them while the form is being
// shown.
void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::ChamaTela(double ID_ParametroICMS, double ID_ParametroIPI,
                                                           double ID_ParametroPISCOFINS)
{
    vID_ParametroICMS = ID_ParametroICMS;
    vID_ParametroIPI = ID_ParametroIPI;
    vID_ParametroPISCOFINS = ID_ParametroPISCOFINS;
    ShowModal();
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::FormShow()
{
    db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    // Closing first lets the same viewer be shown again with other keys; the query is then bound,
    // given its key and reopened.
    const auto abre = [&](db::Query& q, const char* parametro, double chave) {
        q.Close();
        q.SetDatabase(&banco);
        q.ParamByName(QString::fromUtf8(parametro)).SetAsFloat(chave);
        q.Open();
    };
    abre(Q_ICMS, "id_parametro_imp_ent_icms", vID_ParametroICMS);
    abre(Q_IPI, "id_parametro_imp_ent_ipi", vID_ParametroIPI);
    abre(Q_PISCOFINS, "id_parametro_imp_ent_piscofins", vID_ParametroPISCOFINS);
    // Formatting follows the opening because Formata looks fields up by name and passes over those
    // it cannot find.
    Formata(Q_ICMS,
            {"ALIQUOTA", "ALIQUOTA_REDUCAO", "PERC_ST_INTERNO", "PERC_ST_MVA", "PERC_ST_REDUCAO",
             "ALIQUOTA_DIFERIMENTO", "ALIQUOTA_DIFERENCIAL", "ALIQUOTA_ORIGEM", "ALIQUOTA_ICMS_INTERNO"});
    Formata(Q_IPI, {"ALIQUOTA"});
    Formata(Q_PISCOFINS, {"ALIQUOTA_PIS", "ALIQUOTA_COFINS", "CREDITO_PRESUMIDO"});
}

void TF_Nota_Entrada_Detalhe_Item_RegrasImposto::resizeEvent(QResizeEvent* event)
{
    ui::Form::resizeEvent(event);
    // Splits the width in three and gives the ICMS box 50 pixels more. At 1100 wide, 1000 / 3 - 30
    // gives 303, so IPI and PIS/COFINS get 303 and ICMS 353, which leaves 141 for margins and
    // gaps.
    const int W = (width() - 100) / 3 - 30;
    // At a width of 192 or less the result is zero or negative, and the boxes keep the widths they
    // had.
    if (W <= 0)
        return;
    GB_PISCOFINS->setFixedWidth(W);
    GB_IPI->setFixedWidth(W);
    GB_ICMS->setFixedWidth(W + 50);
}
