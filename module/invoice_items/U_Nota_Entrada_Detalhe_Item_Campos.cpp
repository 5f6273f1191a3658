// The item form's tax and value edits, their release boxes and lookup
// buttons, and the entry and exit handlers they run.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "platform/db/Dataset.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace {

QWidget* pagina(ui::PageControl* controle, const char* nome)
{
    return controle->findChild<QWidget*>(QString::fromUtf8(nome));
}

QGroupBox* grupo(QWidget* parent, const char* nome, const char* titulo)
{
    auto* g = ui::create<QGroupBox>(parent, QString::fromUtf8(nome));
    g->setTitle(QString::fromUtf8(titulo));
    new QGridLayout(g);
    auto* grade = static_cast<QGridLayout*>(parent->layout());
    grade->addWidget(g, grade->rowCount(), 0, 1, 2);
    return g;
}

// The columns whose entry remembers a value, by edit; codes are texts.
struct Lembranca {
    const char* edit;
    const char* campo;
    bool texto;
};
constexpr Lembranca kLembrancas[] = {
    {"DBEdit3", "VALOR_UNITARIO_ITEM", false},
    {"DBEdit4", "ICMS", false},
    {"DBEdit5", "IPI", false},
    {"DBEdit12", "PERCENTUAL_DESCONTO_ITEM", false},
    {"DBEdit14", "VALOR_MERCADORIA", false},
    {"DBEdit15", "VALOR_IPI", false},
    {"DBEdit16", "REDUCAO_ICMS", false},
    {"DBEdit17", "VALOR_DESCONTO_ITEM", false},
    {"DBEdit18", "CODIGO_NATUREZA_OPERACAO", false},
    {"DBEdit19", "QUANTIDADE_CAIXA", false},
    {"DBEdit20", "CODIGO_SITUACAO_TRIBUTARIA", true},
    {"DBEdit38", "SITUACAO_TRIBUTARIA_IPI", true},
    {"DBEdit43", "BASE_CALCULO_ICMS", false},
    {"DBEdit44", "VALOR_ICMS_NFE", false},
    {"DBEdit46", "VALOR_FRETE", false},
    {"DBEdit47", "BASE_CALCULO_IPI", false},
    {"DBEdit51", "SITUACAO_TRIBUTARIA_PIS", true},
    {"DBEdit52", "BASE_CALCULO_PIS", false},
    {"DBEdit53", "ALIQUOTA_PERCENTUAL_PIS", false},
    {"DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS", false},
    {"DBEdit58", "BASE_CALCULO_ISS", false},
    {"DBEdit59", "ALIQUOTA_ISS", false},
    {"Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS", false},
    {"Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE", false},
    {"Edt_AliquotaDesoneracao", "ALIQUOTA_DESONERACAO", false},
    {"Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM", false},
};

} // namespace

QToolButton* TF_Nota_Entrada_Detalhe_Item_Novo::Botao(QWidget* parent, ui::DataEdit* edit, const char* nome)
{
    auto* b = ui::create<QToolButton>(parent, QString::fromUtf8(nome));
    b->setText(QStringLiteral("..."));
    auto* grade = static_cast<QGridLayout*>(parent->layout());
    int linha = grade->rowCount(), coluna = 0, linhas = 0, colunas = 0;
    if (grade->indexOf(edit) >= 0)
        grade->getItemPosition(grade->indexOf(edit), &linha, &coluna, &linhas, &colunas);
    grade->addWidget(b, linha, 2);
    ui::attachLookupButton(edit, b);
    return b;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaCamposImpostos()
{
    QWidget* icms = pagina(PageControl2, "TSICMS");
    QWidget* st = pagina(PageControl2, "TSICMSST");
    QWidget* ipi = pagina(PageControl2, "TSIPI");
    QWidget* pis = pagina(PageControl2, "TSPISCOFINS");
    QWidget* iss = pagina(PageControl2, "TSISS");

    b_cfop = Botao(icms, DBEdit18, "b_cfop");
    b_STributaria = Botao(icms, DBEdit20, "b_STributaria");
    DBEdit43 = Edit(icms, "DBEdit43", "BASE_CALCULO_ICMS", "Base Cálculo");
    chkLiberadaBaseICMS = Check(icms, "chkLiberadaBaseICMS", "TRIBUTACAO_ALTERADA_MANUAL", "Liberar Base");
    DBEdit44 = Edit(icms, "DBEdit44", "VALOR_ICMS_NFE", "Valor ICMS");
    chkLiberadoICMS = Check(icms, "chkLiberadoICMS", "LIBERADO_VALOR_ICMS_NFE1", "Liberar Valor");
    edtIcmsDiferido = Edit(icms, "edtIcmsDiferido", "ICMS_DIFERIDO", "ICMS Diferido");
    Edt_ValorIcmsDestacadoNfe =
        Edit(icms, "Edt_ValorIcmsDestacadoNfe", "VALOR_ICMS_DESTACADO_NFE", "Valor ICMS Destacado NF-e");
    Edt_AliquotaDesoneracao = Edit(icms, "Edt_AliquotaDesoneracao", "ALIQUOTA_DESONERACAO", "% Desoneração");
    Edt_ValorDesoneracao = Edit(icms, "Edt_ValorDesoneracao", "VALOR_DESONERACAO", "Valor Desoneração");
    chkLiberadaValorDesoneracao =
        Check(icms, "chkLiberadaValorDesoneracao", "LIBERA_VALOR_DESONERACAO1", "Liberar Desoneração");
    DBEdit45 = Edit(icms, "DBEdit45", "DIFERENCIAL_ALIQUOTA", "Diferencial Alíquota");
    DBEdit37 = Edit(icms, "DBEdit37", "ALIQUOTA_ICMS_INTERNO", "Alíquota Interna");
    Edt_AliquotaEstadoOrigem =
        Edit(icms, "Edt_AliquotaEstadoOrigem", "ALIQUOTA_ESTADO_ORIGEM", "Alíquota Estado Origem");
    DBEditBASEDIFERENCIAL = Edit(icms, "DBEditBASEDIFERENCIAL", "BASE_DIFERENCIAL_ALIQUOTA", "Base DIFAL");
    CKLIBERABASEDIF = Check(icms, "CKLIBERABASEDIF", "LIBERA_BASE_DIF_ALIQUOTA", "Liberar Base DIFAL");

    GB_AproveitamentoICMSST = grupo(st, "GB_AproveitamentoICMSST", "Aproveitamento de Crédito");
    DbEdtBaseAproveitamentoICMSST =
        Edit(GB_AproveitamentoICMSST, "DbEdtBaseAproveitamentoICMSST", "BASE_CALCULO_ICMS_ST", "Base");
    DbEdtAliquotaAproveitamentoICMSST =
        Edit(GB_AproveitamentoICMSST, "DbEdtAliquotaAproveitamentoICMSST", "ALIQUOTA_ICMS_ST", "% MVA");
    DbEdtAliquotaRedAproveitamentoICMSST =
        Edit(GB_AproveitamentoICMSST, "DbEdtAliquotaRedAproveitamentoICMSST", "ALIQUOTA_REDUCAO_ICMS_ST",
             "% Redução");
    DbEdtValorAproveitamentoICMSST =
        Edit(GB_AproveitamentoICMSST, "DbEdtValorAproveitamentoICMSST", "VALOR_ICMS_ST", "Valor");
    GB_SAproveitamentoICMSST = grupo(st, "GB_SAproveitamentoICMSST", "Sem Aproveitamento de Crédito");
    CriaFormatoIcmsSt(GB_SAproveitamentoICMSST);
    DbEdtBaseSAproveitamentoICMSST = Edit(GB_SAproveitamentoICMSST, "DbEdtBaseSAproveitamentoICMSST",
                                          "BASE_CALCULO_ICMS_ST_RETIDO", "Base");
    DbEdtAliquotaSAproveitamentoICMSST = Edit(GB_SAproveitamentoICMSST, "DbEdtAliquotaSAproveitamentoICMSST",
                                              "ALIQUOTA_ICMS_ST_RETIDO", "Alíquota");
    DbEdtAliquotaRedSAproveitamentoICMSST =
        Edit(GB_SAproveitamentoICMSST, "DbEdtAliquotaRedSAproveitamentoICMSST", "ALIQUOTA_RED_ICMS_ST_RETIDO",
             "% Redução");
    DbEdtValorSAproveitamentoICMSST =
        Edit(GB_SAproveitamentoICMSST, "DbEdtValorSAproveitamentoICMSST", "VALOR_ICMS_ST_RETIDO", "Valor");

    SpeedButton11 = Botao(ipi, DBEdit38, "SpeedButton11");
    DBEdit47 = Edit(ipi, "DBEdit47", "BASE_CALCULO_IPI", "Base Cálculo");
    DBEdit48 = Edit(ipi, "DBEdit48", "VALOR_IPI_NFE", "Valor IPI");
    chkLiberadoIPI = Check(ipi, "chkLiberadoIPI", "LIBERADO_VALOR_IPI_NFE1", "Liberar Valor");

    b_sit_pis_cofins = Botao(pis, DBEdit51, "b_sit_pis_cofins");
    DBEdit49 = Edit(pis, "DBEdit49", "CODIGO_BASE_CREDITO", "Base Crédito");
    DBEdit50 = Edit(pis, "DBEdit50", "CODIGO_TIPO_CREDITO", "Tipo Crédito");
    DBText14 = Edit(pis, "DBText14", "DESCRICAO_BASE_CREDITO", "");
    DBText15 = Edit(pis, "DBText15", "DESCRICAO_TIPO_CREDITO", "");
    DBEdit55 = Edit(pis, "DBEdit55", "CREDITO_PRESUMIDO_PIS_COFINS", "Crédito Presumido");
    DBEdit52 = Edit(pis, "DBEdit52", "BASE_CALCULO_PIS", "Base PIS");
    Edt_BaseCalculoCofins = Edit(pis, "Edt_BaseCalculoCofins", "BASE_CALCULO_COFINS", "Base COFINS");
    DBEdit56 = Edit(pis, "DBEdit56", "VALOR_PIS_NFE", "Valor PIS");
    chkLiberadoPIS = Check(pis, "chkLiberadoPIS", "LIBERADO_VALOR_PIS_NFE1", "Liberar PIS");
    DBEdit57 = Edit(pis, "DBEdit57", "VALOR_COFINS_NFE", "Valor COFINS");
    chkLiberadoCOFINS = Check(pis, "chkLiberadoCOFINS", "LIBERADO_VALOR_COFINS_NFE1", "Liberar COFINS");

    DBEdit58 = Edit(iss, "DBEdit58", "BASE_CALCULO_ISS", "Base ISS");
    DBEdit59 = Edit(iss, "DBEdit59", "ALIQUOTA_ISS", "Alíquota ISS");
    DBEdit60 = Edit(iss, "DBEdit60", "VALOR_ISS", "Valor ISS");
    chkLiberadoISS = Check(iss, "chkLiberadoISS", "LIBERADO_VALOR_ISS1", "Liberar ISS");

    DBEdit46 = Edit(pnlValores, "DBEdit46", "VALOR_FRETE", "Frete");
    DBEditValorTotal = Edit(pnlValores, "DBEditValorTotal", "VALOR_TOTAL", "Valor Total");
    DBEditCustoMedio = Edit(pnlValores, "DBEditCustoMedio", "VALOR_UNITARIO", "Custo Médio Unitário");
    for (ui::DataEdit* e : {DBEditValorTotal, DBEditCustoMedio, DBText14, DBText15})
        ui::setReadOnly(e, true);
    cbNaoConsideraDesconto = Check(pnlValores, "cbNaoConsideraDesconto", "NAO_CONSIDERA_DESCONTO",
                                   "Não Considerar Desconto nos Impostos");

    chkLiberadaBaseICMS->setToolTip(QStringLiteral("Alterar o valor da base de cálculo"));
    for (ui::DataCheckBox* box :
         {chkLiberadoICMS, chkLiberadoIPI, chkLiberadoPIS, chkLiberadoCOFINS, chkLiberadoISS})
        box->setToolTip(QStringLiteral("Alterar o valor do imposto"));
    chkLiberadaValorDesoneracao->setToolTip(QStringLiteral("Alterar o valor da Desoneração"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::LigaEventos()
{
    for (const Lembranca& l : kLembrancas) {
        auto* edit = findChild<ui::DataEdit*>(QString::fromUtf8(l.edit));
        const QString campo = QString::fromUtf8(l.campo);
        const bool texto = l.texto;
        ui::events(edit).OnEnter = [this, campo, texto](QObject*) { Lembra(campo, texto); };
    }
    // The purchase quantity remembers the stock quantity beside it.
    ui::events(DBEdit13).OnEnter = [this](QObject*) {
        Lembra(QStringLiteral("QUANTIDADE_CONVERSAO"));
        Lembra(QStringLiteral("QUANTIDADE_UND"));
    };
    for (ui::DataEdit* e : {DBEdit14, DBEdit3, DBEdit13}) {
        auto lembra = ui::events(e).OnEnter.handler();
        ui::events(e).OnEnter = [this, lembra](QObject* s) {
            verificaBoletimNotaEntrada();
            if (lembra)
                lembra(s);
        };
    }
    const auto saida = [](QWidget* w, void (TF_Nota_Entrada_Detalhe_Item_Novo::*handler)(QObject*),
                          TF_Nota_Entrada_Detalhe_Item_Novo* f) {
        ui::events(w).OnExit = [f, handler](QObject* s) { (f->*handler)(s); };
    };
    using T = TF_Nota_Entrada_Detalhe_Item_Novo;
    saida(DBEdit1, &T::DBEdit1Exit, this);
    saida(DBEdit11, &T::DBEdit11Exit, this);
    saida(DBEdit3, &T::DBEdit3Exit, this);
    saida(DBEdit4, &T::DBEdit4Exit, this);
    saida(DBEdit5, &T::DBEdit5Exit, this);
    saida(DBEdit12, &T::DBEdit12Exit, this);
    saida(DBEdit14, &T::DBEdit14Exit, this);
    saida(DBEdit15, &T::DBEdit15Exit, this);
    saida(DBEdit17, &T::DBEdit17Exit, this);
    saida(DBEdit16, &T::DBEdit16Exit, this);
    saida(DBEdit19, &T::DBEdit19Exit, this);
    saida(DBEdit18, &T::DBEdit18Exit, this);
    saida(DBEdit20, &T::DBEdit20Exit, this);
    saida(DBEdit38, &T::DBEdit38Exit, this);
    saida(DBEdit43, &T::DBEdit43Exit, this);
    saida(DBEdit44, &T::DBEdit44Exit, this);
    ui::events(DBEdit44).OnChange = [this](QObject* s) { DBEdit44Change(s); };
    saida(DBEdit45, &T::DBEdit45Exit, this);
    saida(DBEdit46, &T::DBEdit46Exit, this);
    saida(DBEdit47, &T::DBEdit47Exit, this);
    saida(DBEdit49, &T::DBEdit49Exit, this);
    saida(DBEdit50, &T::DBEdit50Exit, this);
    saida(DBEdit51, &T::DBEdit51Exit, this);
    saida(DBEdit52, &T::DBEdit52Exit, this);
    saida(DBEdit53, &T::DBEdit53Exit, this);
    saida(DBEdit54, &T::DBEdit54Exit, this);
    saida(DBEdit58, &T::DBEdit58Exit, this);
    saida(DBEdit59, &T::DBEdit59Exit, this);
    saida(Edt_BaseCalculoCofins, &T::Edt_BaseCalculoCofinsExit, this);
    saida(Edt_ValorIcmsDestacadoNfe, &T::Edt_ValorIcmsDestacadoNfeExit, this);
    saida(Edt_AliquotaDesoneracao, &T::Edt_AliquotaDesoneracaoExit, this);
    saida(Edt_AliquotaEstadoOrigem, &T::Edt_AliquotaEstadoOrigemExit, this);
    saida(DbEdtValorSAproveitamentoICMSST, &T::DbEdtValorSAproveitamentoICMSSTExit, this);
    saida(DbEdtValorAproveitamentoICMSST, &T::DbEdtValorSAproveitamentoICMSSTExit, this);
    saida(edtIcmsDiferido, &T::edtIcmsDiferidoExit, this);

    for (ui::DataCheckBox* box : {chkLiberadoICMS, chkLiberadaBaseICMS, chkLiberadoIPI, chkLiberadoPIS,
                                  chkLiberadoCOFINS, chkLiberadoISS, chkLiberadaValorDesoneracao})
        ui::events(box).OnClick = [this](QObject* s) { chkLiberadoICMSClick(s); };
    for (ui::DataCheckBox* box : {cbIcms, cbIpi, cbPis, cbCofins, CBICMSST})
        ui::events(box).OnClick = [this](QObject* s) { CreditoClick(s); };

    const auto clique = [](QToolButton* b, void (TF_Nota_Entrada_Detalhe_Item_Novo::*handler)(QObject*),
                           TF_Nota_Entrada_Detalhe_Item_Novo* f) {
        connect(b, &QToolButton::clicked, f, [f, handler, b] { ui::guard([&] { (f->*handler)(b); }); });
    };
    clique(b_cfop, &T::b_cfopClick, this);
    clique(b_STributaria, &T::b_STributariaClick, this);
    clique(SpeedButton11, &T::SpeedButton11Click, this);
    clique(b_sit_pis_cofins, &T::b_sit_pis_cofinsClick, this);
}
