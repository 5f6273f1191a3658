#include "ModalidadeFixture.h"

#include "hostdb/ModalidadeBancosDemoData.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataLookupCombo.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <map>
#include <utility>
#include <vector>

namespace {

QStringList Nomes(const char* lista)
{
    return QString::fromUtf8(lista).split(u' ', Qt::SkipEmptyParts);
}

// One arrangement of a new row: the paying bank and code, fields written
// before it (and whether the title has a separate payee), then the sheets
// shown, the active sheet, captions and label texts, the controls shown and
// hidden, enabled and disabled, and the row's fields afterwards.
struct TCasoArranjo {
    const char* nome;
    int banco;
    const char* codigo;
    std::map<const char*, const char*> antes;
    int favorecido;
    const char* folhas;
    const char* ativa;
    std::vector<std::pair<const char*, const char*>> textos; // sheet or label, text
    const char* visiveis;
    const char* ocultos;
    const char* habilitados;
    const char* desabilitados;
    std::map<const char*, const char*> depois;
};

class ArranjoTest : public ModalidadeTest {
public:
    void SetUp() override
    {
        ModalidadeTest::SetUp();
        hostdb::fillModalidadeBancosDemoData(*banco);
        AbreTitulo(u"1520/2"_s);
    }

    // A control by name; "group#N" is the group's N-th button.
    QWidget* W(const QString& nome)
    {
        const qsizetype c = nome.indexOf(u'#');
        QWidget* w =
            c < 0 ? Form().findControl<QWidget>(nome)
                  : Form().findControl<ui::DataRadioGroup>(nome.left(c))->button(nome.mid(c + 1).toInt());
        EXPECT_NE(w, nullptr) << nome.toStdString();
        return w;
    }

    // The caption of a sheet of the bank's page control, else a label's text.
    QString Texto(const TBancoModalidade& b, const QString& nome)
    {
        auto* p = Form().findControl<ui::PageControl>(b.paginas);
        if (p->pageIndex(nome) >= 0)
            return p->caption(nome);
        return qobject_cast<QLabel*>(W(nome))->text();
    }

    void Confere(const TCasoArranjo& c)
    {
        SCOPED_TRACE(c.nome);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(c.codigo));
        for (const auto& [campo, valor] : c.antes)
            FM(campo).SetAsString(QString::fromUtf8(valor));
        Q().FieldByName(u"CODIGO_FAVORECIDO"_s).SetAsInteger(c.favorecido);
        Form().leiaute_pagfor.clear();
        Form().MostraTabBanco();
        const TBancoModalidade* b = BancoModalidade(c.banco, QString());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(FolhasVisiveis(b->paginas), Nomes(c.folhas));
        EXPECT_EQ(Form().findControl<ui::PageControl>(b->paginas)->activePageName(),
                  QString::fromUtf8(c.ativa));
        for (const auto& [nome, texto] : c.textos)
            EXPECT_EQ(Texto(*b, QString::fromUtf8(nome)), QString::fromUtf8(texto)) << nome;
        for (const QString& n : Nomes(c.visiveis))
            EXPECT_TRUE(ui::isShown(W(n))) << n.toStdString();
        for (const QString& n : Nomes(c.ocultos))
            EXPECT_FALSE(ui::isShown(W(n))) << n.toStdString();
        for (const QString& n : Nomes(c.habilitados))
            EXPECT_TRUE(W(n)->isEnabled()) << n.toStdString();
        for (const QString& n : Nomes(c.desabilitados))
            EXPECT_FALSE(W(n)->isEnabled()) << n.toStdString();
        for (const auto& [campo, valor] : c.depois)
            EXPECT_EQ(FM(campo).AsString(), QString::fromUtf8(valor)) << campo;
        QM().Cancel();
        Q().FieldByName(u"CODIGO_FAVORECIDO"_s).SetAsInteger(0);
    }
};

// The cases run in order on one form: what a code leaves unchanged is what
// the case before it left.
TEST_F(ArranjoTest, SantanderPorCodigo)
{
    const TCasoArranjo casos[] = {
        {"GPS",
         33,
         "17",
         {{"DESCRICAO_MODALIDADE", "Tributo - GPS (Guia da Previdência Social)"}},
         0,
         "TabTributoSantander",
         "TabTributoSantander",
         {{"TabTributoSantander",
           "Tributos e Impostos SEM código de barras - Tributo - GPS (Guia da Previdência "
           "Social)"},
          {"lblExercicioSantander", "Exercício (\"MMAAAA\")"}},
         "pnlDataExercicioSantander pnlValorOutrasEntidadesSantander pnlTipoServicoTributoSantander",
         "pnlFavorecidoSantander pnlDadosFavorecidoSantander pnlFGTSSantander pnlObservacao "
         "pnlParcelaTributoSantander pnlReceitaTributoSantander pnlIeTributoSantander",
         "",
         "dbeReferenciaTributoSantander lblReferenciaTributoSantander",
         {}},
        {"DARF Normal",
         33,
         "16",
         {},
         0,
         "TabTributoSantander",
         "TabTributoSantander",
         {{"lblExercicioSantander", "Exercício (\"DDMMAAAA\")"}},
         "",
         "pnlReceitaTributoSantander",
         "dbeReferenciaTributoSantander",
         "",
         {}},
        {"transferência sem texto no seletor",
         33,
         "03",
         {{"DESCRICAO_MODALIDADE", "Transferência avulsa"}},
         0,
         "TabCreditoCCSantander",
         "TabCreditoCCSantander",
         {{"TabCreditoCCSantander", "Transferência avulsa"}},
         "pnlTipoContaSantander pnlCamaraCompensacaoSantander pnlTipoServicoSantander pnlObservacao "
         "pnlFavorecidoSantander",
         "pnlFGTSSantander",
         "dbeCodBancoFornSantander psqBancoSantander1",
         "",
         {}},
        {"transferência de título com favorecido",
         33,
         "03",
         {},
         5,
         "TabCreditoCCSantander",
         "TabCreditoCCSantander",
         {},
         "",
         "",
         "",
         "dbeCodBancoFornSantander psqBancoSantander1",
         {}},
        {"crédito em conta",
         33,
         "01",
         {},
         0,
         "TabCreditoCCSantander",
         "TabCreditoCCSantander",
         {},
         "pnlTipoServicoSantander pnlObservacao",
         "pnlTipoContaSantander pnlCamaraCompensacaoSantander",
         "",
         "dbeCodBancoFornSantander psqBancoSantander1",
         {}},
        {"OCT",
         33,
         "35",
         {},
         0,
         "TabCreditoCCSantander",
         "TabCreditoCCSantander",
         {},
         "pnlTipoServicoSantander",
         "pnlObservacao pnlTipoContaSantander",
         "",
         "",
         {}},
        {"autenticação",
         33,
         "20",
         {},
         0,
         "TabCreditoCCSantander",
         "TabCreditoCCSantander",
         {},
         "pnlObservacao",
         "",
         "",
         "",
         {}},
        {"contas com código de barras",
         33,
         "11",
         {},
         0,
         "TabContasTributosComCodigoBarrasSantander",
         "TabContasTributosComCodigoBarrasSantander",
         {},
         "pnlDadosFavorecidoSantander",
         "pnlObservacao",
         "",
         "",
         {{"FINALIDADE_DOC", "98"}}},
        {"IPVA",
         33,
         "25",
         {},
         0,
         "TabIpvaSantander",
         "TabIpvaSantander",
         {},
         "",
         "pnlFavorecidoSantander",
         "",
         "",
         {}},
        {"código sem arranjo",
         33,
         "99",
         {},
         0,
         "TabIpvaSantander",
         "TabIpvaSantander",
         {},
         "",
         "pnlObservacao",
         "dbeCodBancoFornSantander",
         "",
         {}},
    };
    for (const TCasoArranjo& c : casos)
        Confere(c);
}

TEST_F(ArranjoTest, BancoDoBrasilERealPorCodigo)
{
    const TCasoArranjo casos[] = {
        {"BB boleto sem FGTS",
         1,
         "11",
         {{"PAGAMENTO_FGTS", "0"}},
         0,
         "TabDupBancariaBB",
         "TabDupBancariaBB",
         {},
         "ckPagFGTSBB pnlFavorecidoBB",
         "pnlFGTSBB pnlDadosFavorecidoBB",
         "",
         "",
         {{"FINALIDADE_DOC", "98"}}},
        {"BB boleto de FGTS",
         1,
         "11",
         {{"PAGAMENTO_FGTS", "1"}},
         0,
         "TabDupBancariaBB TabTributoBB",
         "TabDupBancariaBB",
         {},
         "pnlFGTSBB",
         "pnlDataExercicioBB pnlIeTributoBB",
         "",
         "",
         {{"FINALIDADE_DOC", ""}}},
        {"BB DARJ",
         1,
         "21",
         {},
         0,
         "TabTributoBB",
         "TabTributoBB",
         {{"lblExercicioBB", "Exercício (MMAAAA) / N° Parcela"}},
         "pnlDataExercicioBB pnlIeTributoBB",
         "pnlParcelaTributoBB pnlReceitaTributoBB pnlValorOutrasEntidadesBB pnlDividaAtivaTributoBB "
         "pnlTipoServicoTributoBB pnlFGTSBB ckPagFGTSBB pnlFavorecidoBB",
         "",
         "",
         {}},
        {"BB GARE ICMS",
         1,
         "22",
         {},
         0,
         "TabTributoBB",
         "TabTributoBB",
         {{"lblExercicioBB", "Exercício (MMAAAA)"}},
         "pnlParcelaTributoBB pnlValorOutrasEntidadesBB pnlIeTributoBB pnlDividaAtivaTributoBB",
         "pnlReceitaTributoBB pnlTipoServicoTributoBB",
         "",
         "",
         {}},
        {"BB OP",
         1,
         "10",
         {},
         0,
         "TabCreditoCCBB",
         "TabCreditoCCBB",
         {},
         "pnlTipoServPagBB",
         "",
         "rgTipoServicoBB#0",
         "dbeCodBancoForn dbAgFornBB dbDigAgFornBB dbCcFornBB dbDigCcFornBB",
         {}},
        {"BB poupança",
         1,
         "05",
         {},
         0,
         "TabCreditoCCBB",
         "TabCreditoCCBB",
         {},
         "",
         "",
         "dbeCodBancoForn dbAgFornBB rgTipoServicoBB#1",
         "rgTipoServicoBB#0",
         {}},
        {"BB cartão salário",
         1,
         "04",
         {},
         0,
         "TabCreditoCCBB",
         "TabCreditoCCBB",
         {},
         "",
         "pnlTipoServPagBB",
         "",
         "",
         {}},
        {"BB boleto de outro banco",
         1,
         "31",
         {},
         0,
         "TabDupBancariaBB",
         "TabDupBancariaBB",
         {},
         "pnlDadosFavorecidoBB",
         "ckPagFGTSBB",
         "",
         "rgTipoServicoDupBB",
         {}},
        {"Real DARF Normal",
         356,
         "16",
         {},
         0,
         "TabTributoReal",
         "TabTributoReal",
         {{"lblExercicio", "Exercício (\"DDMMAAAA\")"}},
         "pnlDataExercicio pnlValorOutrasEntidadesReal",
         "pnlReceitaTributoReal pnlFavorecidoReal",
         "",
         "",
         {}},
        {"Real IPTU",
         356,
         "19",
         {},
         0,
         "TabTributoReal",
         "TabTributoReal",
         {{"lblExercicio", "Exercício (\"DDMMAAAA\")"}},
         "pnlTipoServicoTributoReal",
         "pnlDataExercicio pnlParcelaTributoReal pnlReceitaTributoReal pnlValorOutrasEntidadesReal "
         "pnlIeTributoReal pnlDividaAtivaTributoReal pnlFGTSReal",
         "",
         "",
         {}},
        {"Real DPVAT",
         356,
         "27",
         {},
         0,
         "TabIpvaReal",
         "TabIpvaReal",
         {},
         "",
         "pnlParcelaIpvaReal",
         "",
         "",
         {}},
        {"Real IPVA",
         356,
         "25",
         {},
         0,
         "TabIpvaReal",
         "TabIpvaReal",
         {},
         "pnlParcelaIpvaReal",
         "",
         "",
         "",
         {}},
        {"Real crédito",
         356,
         "01",
         {},
         0,
         "TabCreditoCCReal",
         "TabCreditoCCReal",
         {},
         "",
         "pnlDataExercicio",
         "dbCcFornReal",
         "dbeCodBancoFornReal psqBancoReal1",
         {}},
        {"Real recibo",
         356,
         "10",
         {},
         0,
         "TabCreditoCCReal",
         "TabCreditoCCReal",
         {},
         "",
         "",
         "dbeCodBancoFornReal psqBancoReal1",
         "dbCcFornReal dbDigCcFornReal",
         {}},
        {"Real boleto de FGTS",
         356,
         "11",
         {{"PAGAMENTO_FGTS", "1"}},
         0,
         "TabDupBancariaReal TabTributoReal",
         "TabDupBancariaReal",
         {},
         "pnlFGTSReal ckPagFGTSReal",
         "pnlDadosFavorecidoReal",
         "rgTipoServicoDupReal",
         "",
         {}},
        {"Real boleto do próprio banco",
         356,
         "30",
         {},
         0,
         "TabDupBancariaReal",
         "TabDupBancariaReal",
         {},
         "",
         "ckPagFGTSReal",
         "",
         "rgTipoServicoDupReal",
         {}},
    };
    for (const TCasoArranjo& c : casos)
        Confere(c);
}

TEST_F(ArranjoTest, UnibancoECitibankPorCodigo)
{
    const TCasoArranjo casos[] = {
        {"Unibanco DARF Simples",
         409,
         "05",
         {},
         0,
         "TabTributoUnb",
         "TabTributoUnb",
         {{"lblExercicioUnb", "Exercício (AAAAMMDD)"}},
         "pnlReceitaTributoUnb pnlDataExercicioUnb pnlValorOutrasEntidadesUnb pnlTipoServicoTributoUnb "
         "pnlFavorecidoUnb",
         "pnlTipoDocumentoTribUnb psqCodPagGPSUnb pnlFGTSUnb pnlParcelaTributoUnb pnlIeTributoUnb "
         "pnlDividaAtivaTributoUnb pnlDadosFavorecidoUnb",
         "",
         "dbeReferenciaTributoUnb lblReferenciaTributoUnb",
         {}},
        {"Unibanco sem código",
         409,
         "",
         {},
         0,
         "TabTributoUnb",
         "TabTributoUnb",
         {},
         "",
         "pnlReceitaTributoUnb",
         "rgTipoServicoUnb#4 rgTipoServicoUnb#5",
         "rgTipoServicoUnb#0 rgTipoServicoUnb#3 rgCamaraCompensacaoUnb#2",
         {}},
        {"Unibanco GPS",
         409,
         "07",
         {},
         0,
         "TabTributoUnb",
         "TabTributoUnb",
         {{"lblExercicioUnb", "Exercício (AAAAMM)"}},
         "pnlTipoDocumentoTribUnb psqCodPagGPSUnb",
         "pnlReceitaTributoUnb",
         "dbeReferenciaTributoUnb",
         "",
         {}},
        {"Unibanco DOC / TED",
         409,
         "01",
         {},
         0,
         "TabCreditoCCUnb",
         "TabCreditoCCUnb",
         {},
         "",
         "",
         "rgCamaraCompensacaoUnb#2 rgTipoServicoUnb#0 rgTipoServicoUnb#3",
         "rgTipoServicoUnb#4",
         {}},
        {"Unibanco cheque",
         409,
         "04",
         {},
         0,
         "TabCreditoCCUnb",
         "TabCreditoCCUnb",
         {},
         "",
         "",
         "rgTipoServicoUnb#4 rgTipoServicoUnb#5",
         "rgTipoServicoUnb#0 rgCamaraCompensacaoUnb#2",
         {}},
        {"Citibank cheque na filial",
         745,
         "073",
         {{"CODIGO_FILIAL", "010"}},
         0,
         "TabCreditoCCCtb",
         "TabCreditoCCCtb",
         {{"lblFilialCitiBank", "CURITUBA"}},
         "pnlFilialCCCtb pnlDadosFavorecidoCtb",
         "",
         "",
         "",
         {}},
        {"Citibank boleto",
         745,
         "081",
         {{"CODIGO_FILIAL", "999"}},
         0,
         "TabDupBancariaCtb",
         "TabDupBancariaCtb",
         {{"lblFilialCitiBank", "CURITUBA"}},
         "pnlFavorecidoCtb",
         "pnlFilialCCCtb",
         "",
         "",
         {}},
        {"Citibank DOC de filial desconhecida",
         745,
         "071",
         {{"CODIGO_FILIAL", "999"}},
         0,
         "TabCreditoCCCtb",
         "TabCreditoCCCtb",
         {{"lblFilialCitiBank", ""}},
         "",
         "pnlFilialCCCtb",
         "",
         "",
         {}},
    };
    for (const TCasoArranjo& c : casos)
        Confere(c);
}

// HSBC's chooser: the sheet, its caption and edits, and what each choice
// writes into the row.
TEST_F(ArranjoTest, FormasHSBC)
{
    const struct {
        const char* escolha;
        const char* bancoAntes; // the payee bank before the choice
        const char* folha;
        const char* caption;
        const char* editaveis;
        const char* leitura;
        bool inss;
        std::map<const char*, const char*> campos;
    } casos[] = {
        {"Crédito Conta Corrente",
         "",
         "TabSheet1",
         "Crédito em Conta Corrente",
         "dbAgFornHSBC dbDigAgFornHSBC dbCcFornHSBC dbDigCcFornHSBC dbValorHSBC AdrockDBRadioGroup12",
         "",
         false,
         {{"MODALIDADE_PAGAMENTO", "01"},
          {"CODIGO_BANCO_FORNECEDOR", "399"},
          {"BANCO_CREDITO", "HSBC BANK BRASIL S.A."},
          {"TIPO_CONTA", "1"},
          {"CODIGO_PARAMETRO_PAG_INSS", ""}}},
        {"Crédito Administrativo",
         "237",
         "TabSheet1",
         "Crédito Administrativo",
         "dbAgFornHSBC dbDigAgFornHSBC",
         "dbCcFornHSBC dbDigCcFornHSBC",
         false,
         {{"CODIGO_BANCO_FORNECEDOR", "237"}, {"BANCO_CREDITO", "BANCO BRADESCO S.A."}}},
        {"Crédito em Conta Poupança",
         "399",
         "TabSheet1",
         "Crédito em Conta Poupança",
         "dbCcFornHSBC dbValorHSBC",
         "dbAgFornHSBC dbDigAgFornHSBC",
         false,
         {{"TIPO_CONTA", "2"}}},
        {"Emissão de Cheque Salário",
         "399",
         "TabSheet1",
         "Emissão de Cheque Salário",
         "",
         "dbAgFornHSBC dbCcFornHSBC",
         false,
         {{"MODALIDADE_PAGAMENTO", "07"}}},
        {"Arrecadação de Tributos Federais",
         "",
         "TabSheet1",
         "Arrecadação de Tributos Federeais",
         "",
         "dbAgFornHSBC dbDigCcFornHSBC AdrockDBRadioGroup12",
         true,
         {{"FINALIDADE_DOC", "95"},
          {"CODIGO_BANCO_FORNECEDOR", "399"},
          {"CODIGO_PARAMETRO_PAG_INSS", "2100"}}},
        {"Liquidação de Títulos em Carteira de Cobrança no HSBC",
         "",
         "TabSheet2",
         "Liquidação de Títulos em Carteira de Cobrança no HSBC",
         "",
         "",
         false,
         {{"CODIGO_BANCO_FORNECEDOR", "399"}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "1"}}},
        {"Liquidação de Títulos em Carteira em outros Bancos",
         "399",
         "TabSheet2",
         "Liquidação de Títulos em Carteira de Cobrança em outros Bancos",
         "",
         "",
         false,
         {{"CODIGO_BANCO_FORNECEDOR", ""}, {"TIPO_CONTA", "1"}, {"FINALIDADE_DOC", "1"}}},
    };
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    auto* seletor = f.findControl<QComboBox>(u"DBComboBox2"_s);
    ASSERT_NE(seletor, nullptr);
    auto* paginas = f.findControl<ui::PageControl>(u"PageControl3"_s);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolha);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(399);
        FM("CODIGO_BANCO_FORNECEDOR").SetAsString(QString::fromUtf8(c.bancoAntes));
        FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"2100"_s);
        f.MostraTabBanco();
        const int i = seletor->findText(QString::fromUtf8(c.escolha));
        ASSERT_GE(i, 0);
        seletor->setCurrentIndex(i);
        Q_EMIT seletor->activated(i);
        EXPECT_EQ(FolhasVisiveis(u"PageControl3"_s), QStringList{QString::fromUtf8(c.folha)});
        EXPECT_EQ(paginas->activePageName(), QString::fromUtf8(c.folha));
        EXPECT_EQ(paginas->caption(QString::fromUtf8(c.folha)), QString::fromUtf8(c.caption));
        for (const QString& n : Nomes(c.editaveis))
            EXPECT_FALSE(ui::isReadOnly(W(n))) << n.toStdString();
        for (const QString& n : Nomes(c.leitura))
            EXPECT_TRUE(ui::isReadOnly(W(n))) << n.toStdString();
        EXPECT_EQ(ui::isShown(W(u"pnlInssHSBC"_s)), c.inss);
        for (const auto& [campo, valor] : c.campos)
            EXPECT_EQ(FM(campo).AsString(), QString::fromUtf8(valor)) << campo;
        QM().Cancel();
    }
    // The blank item is no choice: the row keeps its form.
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(399);
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"03"_s);
    f.MostraTabBanco();
    const int branco = seletor->findText(u" "_s);
    ASSERT_GE(branco, 0);
    Q_EMIT seletor->activated(branco);
    EXPECT_EQ(FM("MODALIDADE_PAGAMENTO").AsString(), u"03"_s);
    EXPECT_EQ(paginas->caption(u"TabSheet1"_s), u"DOC - Documento de Ordem de Crédito"_s);
    QM().Cancel();
}

// HSBC's INSS code: looked up without a message; a code not found empties
// the description and keeps the key.
TEST_F(ArranjoTest, CodigoPagamentoInssHSBC)
{
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(399);
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"34"_s);
    Form().MostraTabBanco();
    QWidget* edit = W(u"DBEdit11"_s);
    ui::testing::DialogScript script;
    FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"2631"_s);
    ui::events(edit).OnExit(edit);
    EXPECT_EQ(FM("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 2);
    EXPECT_EQ(FM("DESCRICAO_PARAMETRO_PAG_INSS").AsString(),
              u"Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"_s);
    FM("CODIGO_PARAMETRO_PAG_INSS").SetAsString(u"9999"_s);
    ui::events(edit).OnExit(edit);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(FM("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 2);
    EXPECT_EQ(FM("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), QString());
    QM().Cancel();
}

// The Citibank branch lookup writes the branch picked; its exit shows the
// branch's name.
TEST_F(ArranjoTest, FilialCitibank)
{
    const QString inicio =
        u"/*PRG #6018 */ select '001' \"Código\", 'SÃO PAULO' \"Filial\" from dual\n union\nselect '003'"_s;
    EXPECT_EQ(TF_Titulo_Pagar_Detalhe_Modalidade::SQLFilialCitiBank().left(inicio.size()), inicio);
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(745);
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"073"_s);
    Form().MostraTabBanco();
    ui::testing::DialogScript script;
    int linhas = 0;
    script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
        linhas = f.Query.RecordCount();
        EXPECT_TRUE(f.Query.Locate(f.Query.Fields(0).FieldName(), {rtl::Variant(u"016"_s)}));
        f.B_OK->click();
        return ui::mrNone;
    });
    qobject_cast<QAbstractButton*>(W(u"psqFilialCitiBank"_s))->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(linhas, 11);
    EXPECT_EQ(FM("CODIGO_FILIAL").AsString(), u"016"_s);
    QWidget* edit = W(u"dbeFilialCitiBank"_s);
    ui::events(edit).OnExit(edit);
    EXPECT_EQ(qobject_cast<QLabel*>(W(u"lblFilialCitiBank"_s))->text(), u"RIBEIRÃO PRETO"_s);
    QM().Cancel();
}

// The lookup-list choosers show the paying bank's own forms; a choice stores
// the code and the text and arranges the tab.
TEST_F(ArranjoTest, SeletoresPorLista)
{
    const struct {
        int banco;
        const char* seletor;
        int formas;
        const char* escolha;
        const char* finalidade; // the purpose combo of the credit sheet; empty: none
        const char* folha;
        std::map<const char*, const char*> campos;
    } casos[] = {
        {41,
         "cmbBanrisulModalidade",
         7,
         "TED - Outra Titularidade",
         "ckb_Banrisul_tipo_do_pagamento",
         "tabBanrisulContaCorrente",
         {{"MODALIDADE_PAGAMENTO", "41"}, {"CODIGO_COMPENSACAO", "018"}}},
        {422,
         "cmbSafraModalidade",
         5,
         "Cheque Administrativo",
         "",
         "tabSafraContaCorrente",
         {{"MODALIDADE_PAGAMENTO", "CHQ"}}},
        {756,
         "DBLkC_ModalidadeSicoob",
         4,
         "Pagamento de Contas e Tributos com Código de Barras",
         "DBLookupComboBox1",
         "TbSContasTributosComCodigoBarrasSicoob",
         {{"MODALIDADE_PAGAMENTO", "11"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.seletor);
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        Form().MostraTabBanco();
        auto* seletor = Form().findControl<ui::DataLookupCombo>(QString::fromUtf8(c.seletor));
        ASSERT_NE(seletor, nullptr);
        EXPECT_EQ(seletor->count(), c.formas);
        const int i = seletor->findText(QString::fromUtf8(c.escolha));
        ASSERT_GE(i, 0);
        seletor->setCurrentIndex(i);
        Q_EMIT seletor->activated(i);
        EXPECT_EQ(FM("DESCRICAO_MODALIDADE").AsString(), QString::fromUtf8(c.escolha));
        for (const auto& [campo, valor] : c.campos)
            EXPECT_EQ(FM(campo).AsString(), QString::fromUtf8(valor)) << campo;
        const TBancoModalidade* b = BancoModalidade(c.banco, QString());
        EXPECT_EQ(FolhasVisiveis(b->paginas), QStringList{QString::fromUtf8(c.folha)});
        for (const QString& n : Nomes(c.finalidade))
            EXPECT_EQ(Form().findControl<ui::DataLookupCombo>(n)->count(), 2) << n.toStdString();
        QM().Cancel();
    }
}

} // namespace
