/*
 * Drives the payment form of a title's row through the form's own handlers and checks what follows
 * from it: stored fields, enabled groups, visible sheets and captions. The tests open title 1520/2
 * and have the paying bank and form code in the row before MostraTabBanco, so the bank's tab opens
 * for that row. A later change of form goes through a chooser's signal or AjustaTelaModalidade.
 * Two tests save with B_Grava and read the table by SQL; the other two look at controls and the
 * row being edited, then cancel, leaving nothing stored.
 */
#include "ModalidadeFixture.h"

#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"

#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

#include <map>

namespace {

// One new row of a paying bank: the payee bank it starts with, the payment
// form picked (a chooser's item, or the code a lookup-list chooser stores),
// the message it gives and the fields of the row it stores.
struct TCasoForma {
    const char* nome;
    int banco;
    int bancoFavorecido;
    const char* seletor; // nullptr: the code is the lookup list's choice
    const char* escolha;
    const char* mensagem; // the information box's caption; nullptr: none
    // Column name to expected text, where "" stands for NULL as well as empty. The keys are
    // pointers, ordered by address and not by spelling, so the map is only good for walking
    // through; a lookup by name could miss.
    std::map<const char*, const char*> guardados;
};

} // namespace

// The fields a payment-form choice writes on a new row, read back from the
// stored row.
TEST_F(ModalidadeTest, FormasDeLancamentoPorBanco)
{
    // The expected codes belong to each bank: a TED gives chamber 018 at Banrisul but leaves it
    // empty at Citibank, and a DOC gives 700 at Banrisul but nothing at Sofisa.
    const TCasoForma casos[] = {
        {"BB DARF Simples",
         1,
         1,
         "dbFormaLancamento",
         "Tributo - DARF Simples",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "18"},
          {"FINALIDADE_DOC", "98"},
          {"CODIGO_RECEITA_TRIBUTO", "6106"},
          {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"},
          // The choice's "F" goes with the payee panels a tax form hides.
          {"TIPO_PESSOA_FAVORECIDO", ""}}},
        {"BB OP",
         1,
         1,
         "dbFormaLancamento",
         "OP à disposição",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "10"},
          {"CODIGO_BANCO_FORNECEDOR", ""},
          {"CONTA_CORRENTE_FORNECEDOR", ""}}},
        {"Santander conta de outro banco",
         33,
         237,
         "dbFormaLancamentoSantander",
         "Crédito em Conta Corrente",
         ".:: Somente Transferência Bancária ::.",
         {{"MODALIDADE_PAGAMENTO", "01"}, {"CODIGO_BANCO_FORNECEDOR", "33"}, {"CODIGO_COMPENSACAO", "000"}}},
        {"Santander conta Santander",
         33,
         33,
         "dbFormaLancamentoSantander",
         "Crédito em Conta Corrente",
         nullptr,
         {{"CODIGO_BANCO_FORNECEDOR", "33"}, {"CODIGO_COMPENSACAO", "000"}, {"FINALIDADE_DOC", "20"}}},
        {"Santander DOC",
         33,
         237,
         "dbFormaLancamentoSantander",
         "Transferências para outros bancos (DOC, TED CIP e TED STR)",
         nullptr,
         // A new row has no stored payee bank: the supplier's comes back.
         {{"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_BANCO_FORNECEDOR", "341"}, {"CODIGO_COMPENSACAO", "700"}}},
        {"Real DPVAT",
         356,
         356,
         "dbFormaLancamentoReal",
         "Tributo - DPVAT SP",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "27"},
          {"FINALIDADE_DOC", "22"},
          {"NUMERO_PARCELA_NOTIFICACAO", "5"},
          {"TIPO_CONTRIBUINTE", "2"}}},
        {"Real com autenticação",
         356,
         356,
         "dbFormaLancamentoReal",
         "Pagamento com Autenticação",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "20"}, {"RAZAO_SOCIAL_FAVORECIDO", "FRIGOSUL CARNES E DERIVADOS LTDA"}}},
        {"Unibanco DARF Simples",
         409,
         409,
         "dbFormaLancamentoUnb",
         "Tributo - DARF Simples",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "05"},
          {"TIPO_CONTRIBUINTE", "1"},
          {"FINALIDADE_DOC", "6"},
          {"CODIGO_COMPENSACAO", "5"},
          {"CODIGO_RECEITA_TRIBUTO", "6106"}}},
        {"Citibank TED",
         745,
         745,
         "dbFormaLancamentoCtb",
         "TED (novo)",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "083"}, {"CODIGO_COMPENSACAO", ""}, {"FINALIDADE_DOC", ""}}},
        {"Banrisul DOC",
         41,
         41,
         nullptr,
         "03",
         nullptr,
         {{"MODALIDADE_PAGAMENTO", "03"}, {"CODIGO_COMPENSACAO", "700"}}},
        {"Banrisul TED", 41, 41, nullptr, "41", nullptr, {{"CODIGO_COMPENSACAO", "018"}}},
        {"Sofisa DOC novo", 637, 637, nullptr, "03", nullptr, {{"CODIGO_COMPENSACAO", ""}}},
    };
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    // The amount doubles as the key of the stored row. It grows before use, so the twelve cases
    // save 101 to 112 and each SELECT finds its own row among those the earlier cases left in the
    // title.
    double valor = 100;
    for (const TCasoForma& c : casos) {
        SCOPED_TRACE(c.nome);
        valor += 1;
        ui::testing::DialogScript script;
        QM().Append();
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        FM("CODIGO_BANCO_FORNECEDOR").SetAsInteger(c.bancoFavorecido);
        FM("VALOR").SetAsFloat(valor);
        // The form outlives the loop, so the layout is emptied for every case before the tab is
        // chosen.
        f.leiaute_pagfor.clear();
        f.MostraTabBanco();
        // Queued before the choice is made, because the box opens while the choice is being
        // handled. The pending count after the save then proves that it did appear.
        if (c.mensagem)
            script.next().withTitle(QString::fromUtf8(c.mensagem)).answer(ui::mrOk);
        if (c.seletor) {
            auto* s = f.findControl<QComboBox>(QString::fromUtf8(c.seletor));
            ASSERT_NE(s, nullptr);
            // findText gives -1 for a caption the chooser does not have; the assertion stops there
            // instead of selecting nothing.
            const int i = s->findText(QString::fromUtf8(c.escolha));
            ASSERT_GE(i, 0);
            s->setCurrentIndex(i);
            // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal
            // is raised by hand to run what a click would run.
            Q_EMIT s->activated(i);
        } else {
            // Here the list control is bypassed: the code goes straight into the field, and the
            // screen is adjusted by an explicit call since no chooser signal does it.
            FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(c.escolha));
            f.AjustaTelaModalidade();
        }
        f.B_Grava->click();
        EXPECT_EQ(script.pending(), 0u);
        // Browse means the row was posted. A row still in edit would make the SELECT below find
        // nothing, so the test ends here.
        ASSERT_EQ(QM().State(), db::DataSetState::Browse);
        // The cast lets numeric columns be compared as text, and COALESCE turns NULL into "",
        // which is how an emptied payee bank is expected.
        for (const auto& [campo, esperado] : c.guardados)
            EXPECT_EQ(Valor(u"SELECT COALESCE(CAST("_s + QString::fromUtf8(campo) +
                            u" AS TEXT), '') FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE VALOR = "_s +
                            QString::number(valor))
                          .toString(),
                      QString::fromUtf8(esperado))
                << campo;
    }
}

// The chamber group of a lookup-list bank: enabled or not by the payment form.
TEST_F(ModalidadeTest, CamaraPorFormaDeLancamento)
{
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    // One unsaved row serves all five cases; bank and code are overwritten each time, so a group
    // disabled by "03" must be enabled again by "01".
    QM().Append();
    const struct {
        int banco;
        const char* codigo;
        const char* grupo;
        bool habilitado;
        // The one sheet expected to show. The whole list is compared, so a second visible sheet
        // fails too.
        const char* folha;
    } casos[] = {
        {41, "03", "rgpBanrisulCamaraCompensacao", false, "tabBanrisulContaCorrente"},
        {41, "01", "rgpBanrisulCamaraCompensacao", true, "tabBanrisulContaCorrente"},
        {41, "30", "rgpBanrisulCamaraCompensacao", true, "tabBanrisulTT"},
        {756, "43", "cxDBRadioGroup28", false, "TbSCreditoCCSicoob"},
        {756, "05", "cxDBRadioGroup28", true, "TbSCreditoCCSicoob"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(c.banco);
        FM("MODALIDADE_PAGAMENTO").SetAsString(QString::fromUtf8(c.codigo));
        f.MostraTabBanco();
        EXPECT_EQ(f.findControl<QWidget>(QString::fromUtf8(c.grupo))->isEnabled(), c.habilitado);
        // Looked up with an empty layout, to learn which page control holds this bank's sheets.
        const TBancoModalidade* b = BancoModalidade(c.banco, QString());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(FolhasVisiveis(b->paginas), QStringList{QString::fromUtf8(c.folha)});
    }
    QM().Cancel();
}

// Safra: a cheque has no chamber; a transfer's chamber is its form's.
TEST_F(ModalidadeTest, CamaraSafra)
{
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    QM().Append();
    FM("CODIGO_BANCO_MODALIDADE").SetAsInteger(422);
    // Set before the tab is shown, so the cheque state comes from opening the tab; the TED below
    // tests the change on a tab already open.
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"CHQ"_s);
    f.MostraTabBanco();
    auto* paginas = f.findControl<ui::PageControl>(u"pgcSafraTipoDocumentos"_s);
    auto* painel = f.findControl<QWidget>(u"pnlSafraCamaraCompensacao"_s);
    auto* grupo = f.findControl<ui::DataRadioGroup>(u"rgpSafraCamaraCompensacao"_s);
    EXPECT_FALSE(ui::isShown(painel));
    EXPECT_EQ(paginas->caption(u"tabSafraContaCorrente"_s), u"Cheque Administrativo"_s);
    EXPECT_EQ(FM("INDICATIVO_FORMA_PAGAMENTO").AsString(), u"01"_s);
    FM("MODALIDADE_PAGAMENTO").SetAsString(u"TED"_s);
    f.AjustaTelaModalidade();
    EXPECT_TRUE(ui::isShown(painel));
    // For a TED the panel is visible but its group is locked: the form itself writes chamber 02,
    // and the user can see it but not change it.
    EXPECT_FALSE(grupo->isEnabled());
    EXPECT_EQ(FM("CODIGO_COMPENSACAO").AsString(), u"02"_s);
    // Cheque and transfer share this sheet; only its caption changes with the form.
    EXPECT_EQ(paginas->caption(u"tabSafraContaCorrente"_s), u"DOC / TED / Crédito em Conta"_s);
    QM().Cancel();
}

// On a stored Real row a tax form empties the payee; a form with a payee keeps it.
TEST_F(ModalidadeTest, RealTributoSemFavorecido)
{
    // Runs before the title is opened, so the form already loads the row as a Real one with a
    // filled payee.
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_MODALIDADE = 356, "
            u"TIPO_PESSOA_FAVORECIDO = 'J', RAZAO_SOCIAL_FAVORECIDO = 'FRIGOSUL CARNES E DERIVADOS LTDA' "
            u"WHERE CODIGO_BANCO_MODALIDADE = 341"_s);
    AbreTitulo(u"1520/2"_s);
    TF_Titulo_Pagar_Detalhe_Modalidade& f = Form();
    // The order matters: the loop never refills the payee, so the form that keeps it comes first
    // and the tax form then empties a row that still has one.
    const struct {
        const char* escolha;
        const char* razao;
        const char* tipo;
    } casos[] = {
        {"Pagamento com Autenticação", "FRIGOSUL CARNES E DERIVADOS LTDA", "J"},
        {"Tributo - GARE SP ICMS", "", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolha);
        // Finds the row by bank and code, which is why each pass must save it under "01" again.
        VaiPara(356, u"01"_s);
        QM().Edit();
        f.MostraTabBanco();
        auto* s = f.findControl<QComboBox>(u"dbFormaLancamentoReal"_s);
        const int i = s->findText(QString::fromUtf8(c.escolha));
        ASSERT_GE(i, 0);
        s->setCurrentIndex(i);
        Q_EMIT s->activated(i);
        // Back to the stored code so the next case finds the row.
        FM("MODALIDADE_PAGAMENTO").SetAsString(u"01"_s);
        f.B_Grava->click();
        // Reads the saved table, not the form, and takes bank 356 as the only key, so it counts on
        // a single row of that bank.
        const auto v = [&](const char* coluna) {
            return Valor(
                       u"SELECT COALESCE("_s + QString::fromUtf8(coluna) +
                       u", '') FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE WHERE CODIGO_BANCO_MODALIDADE = 356"_s)
                .toString();
        };
        EXPECT_EQ(v("RAZAO_SOCIAL_FAVORECIDO"), QString::fromUtf8(c.razao));
        EXPECT_EQ(v("TIPO_PESSOA_FAVORECIDO"), QString::fromUtf8(c.tipo));
        // Only the code was put back to "01"; the description still names the form chosen, which
        // shows that the choice reached the stored row.
        EXPECT_EQ(v("DESCRICAO_MODALIDADE"), QString::fromUtf8(c.escolha));
    }
}
