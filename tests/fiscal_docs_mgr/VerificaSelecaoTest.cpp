/*
 * Tests the checks that decide whether the selected fiscal documents may be exported, mailed,
 * printed, cancelled, annotated, un-invoiced or sent. Each case writes notes to the test database,
 * puts their ids in IN-list 1 and reopens the core's selection query, which the check then reads.
 * A refusal must show its scripted dialog and throw AbortException, except in the sending check,
 * which returns false. Flags on the core and rows already written last until the end of a case, so
 * the order of steps within a case matters.
 */
#include "GerenciadorFixture.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/Abort.h"

#include <functional>

namespace {

using Script = ui::testing::DialogScript;

// Adds an EdocManagerCore to the base fixture, together with helpers that build a selection and
// judge the outcome of a check.
class VerificaSelecaoTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the core is built on the raw pointer from
        // banco.
        GerenciadorTest::SetUp();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<TEdocClienteWeb>());
    }
    void TearDown() override
    {
        // The core goes before the base tear-down, so it never outlives the database whose pointer
        // it was given.
        nucleo.reset();
        GerenciadorTest::TearDown();
    }
    // The selection of these NF-e, on its first row.
    db::Query& Seleciona(std::initializer_list<int> ids)
    {
        // IN-list 1 is shared by successive calls in a case; without clearing it, ids from the
        // previous selection would stay selected.
        LimpaClausulaIn(1);
        for (int id : ids)
            InsereClausulaIn(1, rtl::Variant(id));
        // The same query object is returned every time, so a new call changes what an earlier
        // reference sees. Closing before opening makes it run again with the new ids.
        db::Query& q = nucleo->Q_NFeSelecionada();
        q.Close();
        q.Open();
        return q;
    }
    // The check refuses with exactly this warning.
    static void Recusa(const QString& mensagem, const std::function<void()>& verificacao)
    {
        // The script must exist before the check runs so that it can answer the dialog. The throw
        // alone is not enough: pending() must reach zero, which proves the message was really
        // shown.
        Script script;
        script.expect(mensagem).ofType(ui::mtWarning);
        EXPECT_THROW(verificacao(), rtl::AbortException) << mensagem.toStdString();
        EXPECT_EQ(script.pending(), 0u) << mensagem.toStdString();
    }
    // Passes when the check throws nothing at all. The lambda also builds the selection, so an
    // exception from the query would fail here too.
    static void Aceita(const std::function<void()>& verificacao)
    {
        Script script;
        EXPECT_NO_THROW(verificacao());
        EXPECT_EQ(script.pending(), 0u);
    }
    std::unique_ptr<EdocManagerCore> nucleo;
};

TEST_F(VerificaSelecaoTest, TabelaDeSituacoesEMensagens)
{
    // The third argument is the number quoted in messages, the first the id used for selecting: id
    // 2 is reported as 12. Note 3 is pending like note 2 but differs in its last argument, which
    // the print check takes into account.
    Nota(1, QStringLiteral("A"), 11);
    Nota(2, QStringLiteral("D"), 12);
    Nota(3, QStringLiteral("D"), 13, QStringLiteral("1"), 5);
    Nota(4, QStringLiteral("C"), 14);
    Recusa(QStringLiteral("A(s) nota(s) 12 selecionada(s) não podem ser exportadas! Somente é permitido "
                          "exportar XML de notas fiscais Autorizadas ou Canceladas! "),
           [&] {
               verificaSelecaoExportaXml(Seleciona({1, 2}));
           });
    // Note 13 is listed along with 12: the contingency exception made for printing does not extend
    // to e-mail.
    Recusa(QStringLiteral("Para a(s) cte(s) 12,13 selecionada(s) não é permitido envio de email! Somente é "
                          "permitido enviar e-mail de CTes Autorizadas ou Canceladas! "),
           [&] {
               verificaSelecaoReenviarEmailCTe(Seleciona({1, 2, 3}));
           });
    Recusa(QStringLiteral("A(s) CTe(s) 12 selecionada(s) não podem ser exportadas! Somente é permitido "
                          "exportar XML de CTes Autorizadas ou Canceladas! "),
           [&] {
               verificaSelecaoExportaXMLCTe(Seleciona({2, 4}));
           });
    Aceita([&] { verificaSelecaoReenviarEmail(Seleciona({1, 4})); });
    // Documents print: authorised, or still pending but issued in contingency.
    Aceita([&] { verificaSelecaoAutorizada(Seleciona({1, 3})); });
    // Of the four notes, 11 passes as authorised and 13 as contingency, leaving pending 12 and
    // cancelled 14. Cancelled notes can be exported but not printed.
    Recusa(QStringLiteral("Não é permitido a impressão dos Documentos da(s) nota(s) 12,14 pois somente é "
                          "permitido a impressão de Documentos de notas fiscais Autorizadas ou Emitidas em "
                          "Contingência! "),
           [&] {
               verificaSelecaoAutorizada(Seleciona({1, 2, 3, 4}));
           });
    Recusa(QStringLiteral("Não é permitido o cancelamento da(s) CTe(s) 14 pois somente é permitido o "
                          "cancelamento de CTe Autorizadas! "),
           [&] {
               verificaSelecaoCancelamentoCTe(Seleciona({1, 4}));
           });
}

TEST_F(VerificaSelecaoTest, SelecaoVaziaTemSuaMensagem)
{
    // With no ids the query has no rows, and each check must refuse rather than pass for lack of a
    // bad note. The texts differ in wording and even in trailing spaces, so they are spelled out
    // one by one.
    Recusa(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "),
           [&] { verificaSelecaoExportaXml(Seleciona({})); });
    Recusa(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! "),
           [&] { verificaSelecaoCancelamentoCTe(Seleciona({})); });
    Recusa(QStringLiteral("Atenção! Selecione uma nota para prosseguir! "),
           [&] { verificaSelecaoCancelamento(*nucleo, Seleciona({})); });
    Recusa(QStringLiteral("Selecione uma nota para prosseguir!"),
           [&] { verificaSelecaoObservacoes(Seleciona({})); });
    // An empty selection has no row to tell the document kind from, so the tab passed in chooses
    // the wording.
    Recusa(QStringLiteral("Selecione um MDFe para processeguir!"),
           [&] { verificaSelecaoFaturamento(Seleciona({}), TAbaEdoc::MDFe); });
    Recusa(QStringLiteral("Selecione um CTe para prosseguir!"),
           [&] { verificaSelecaoFaturamento(Seleciona({}), TAbaEdoc::Viagem); });
}

TEST_F(VerificaSelecaoTest, ObservacoesEmDigitacaoOuComUmaCancelada)
{
    Nota(1, QStringLiteral("D"), 11);
    Nota(2, QStringLiteral("C"), 12);
    Nota(3, QStringLiteral("A"), 13);
    // A cancelled note beside one in typing is accepted, whereas the authorised note below causes
    // a refusal.
    Aceita([&] { verificaSelecaoObservacoes(Seleciona({1, 2})); });
    Aceita([&] { verificaSelecaoObservacoes(Seleciona({1})); });
    Recusa(QStringLiteral("Somente é permitido alterar observações de notas fiscais em digitaçao!"), [&] {
        verificaSelecaoObservacoes(Seleciona({3, 1}));
    });
}

TEST_F(VerificaSelecaoTest, CancelamentoSomenteAutorizadasEEmitidaEmScanPassa)
{
    Nota(1, QStringLiteral("A"), 11, QStringLiteral("1"), 3);
    Nota(2, QStringLiteral("D"), 12);
    Nota(3, QStringLiteral("A"), 13);
    // Captured by reference so that the type returned inside the lambda can be checked after it.
    QString tipo;
    Aceita([&] { tipo = verificaSelecaoCancelamento(*nucleo, Seleciona({1, 3})); });
    EXPECT_EQ(tipo, u"1") << "the fixture's documents are outgoing";
    Recusa(QStringLiteral("Não é permitido o cancelamento da(s) nota(s) 12 pois somente é permitido o "
                          "cancelamento de notas fiscais Autorizadas! "),
           [&] {
               verificaSelecaoCancelamento(*nucleo, Seleciona({1, 2}));
           });
    // There is no WHERE, so every note changes type; the next Seleciona reopens the query and
    // picks up the new value.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0"));
    Aceita([&] { tipo = verificaSelecaoCancelamento(*nucleo, Seleciona({3})); });
    EXPECT_EQ(tipo, u"0");

    nucleo->V_ExistGuiaRecolhimento = true;
    Recusa(QStringLiteral("Atenção! Operação não permitida, Nota(s) de Entrada de Acerto selecionada(s) "
                          "possui(em) Guia(s) de Recolhimento de ICMS vinculada(s). Deverá excluir todas as "
                          "Guia Recolhimento ICMS Antes de prosseguir com o cancelamento."),
           [&] { verificaSelecaoCancelamento(*nucleo, Seleciona({3})); });
    // The previous flag is still set, so both reasons to refuse now apply. Expecting only the
    // slaughter-closing message fixes the precedence: that check comes before the one for
    // collection guides.
    nucleo->V_ValidaSigSifApuracaoFechamentoAbate = true;
    Recusa(
        QStringLiteral("Atenção! Operação não permitida, Data de Abate está fechada na Apuração do Mapa de "
                       "Abate SIGSIF. Caso seja necessário reabra a apuração.!"),
        [&] { verificaSelecaoCancelamento(*nucleo, Seleciona({3})); });
}

TEST_F(VerificaSelecaoTest, CancelamentoPulaANotaComOcorrenciaDeDevolucao)
{
    Nota(1, QStringLiteral("D"), 11);
    Nota(2, QStringLiteral("A"), 12);
    // Order 300 ties the two inserts together: note 1 belongs to it and so does the return
    // occurrence item. Note 2 has no such link.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, "
                        "SEQUENCIAL_PEDIDO) VALUES (1, 1, 300)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
                        "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 1, 300)"));
    Script script;
    script
        .expect(QStringLiteral(
            "Nota fiscal [00000011] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"))
        .ofType(ui::mtInformation);
    // Note 11 is in state D, which would normally block cancellation, yet the call succeeds: the
    // occurrence skips it before its state counts. Authorised note 12 remains, so there is
    // something to cancel.
    EXPECT_NO_THROW(verificaSelecaoCancelamento(*nucleo, Seleciona({1, 2})));
    EXPECT_EQ(script.pending(), 0u);
    // Only the skipped one: nothing counted.
    Script script2;
    script2.expect(
        QStringLiteral("Nota fiscal [00000011] \rcontem Ocorrencia de Devolução não podendo ser cancelada!"));
    // Skipping leaves zero notes, so the check ends with the same warning as an empty selection,
    // after the information dialog.
    script2.expect(QStringLiteral("Atenção! Selecione uma nota para prosseguir! ")).ofType(ui::mtWarning);
    EXPECT_THROW(verificaSelecaoCancelamento(*nucleo, Seleciona({1})), rtl::AbortException);
    EXPECT_EQ(script2.pending(), 0u);
}

TEST_F(VerificaSelecaoTest, DesfazerFaturamentoSomenteEmDigitacao)
{
    Nota(1, QStringLiteral("D"), 11);
    Nota(2, QStringLiteral("A"), 12);
    Aceita([&] { verificaSelecaoFaturamento(Seleciona({1}), TAbaEdoc::NFe); });
    Recusa(QStringLiteral("Somente é permitido Desfazer o faturamento de notas fiscais em digitaçao!"), [&] {
        // One authorised note is enough to refuse the whole selection, even with note 1 still in
        // typing.
        verificaSelecaoFaturamento(Seleciona({1, 2}), TAbaEdoc::Romaneio);
    });
    Recusa(QStringLiteral("Somente é permitido Desfazer o faturamento de CTe´s em digitaçao!"),
           [&] { verificaSelecaoFaturamento(Seleciona({2}), TAbaEdoc::CTe); });
    Recusa(QStringLiteral("Somente é permitido Desfazer o faturamento de MDFe´s em digitaçao!"),
           [&] { verificaSelecaoFaturamento(Seleciona({2}), TAbaEdoc::MDFe); });
    // Invoiced from an order: its invoicing may be undone in any state.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, "
                        "SEQUENCIAL_PEDIDO_FATURADO) VALUES (1, 2, 300)"));
    // This pair was refused above; only the order link added to note 2 makes the difference.
    Aceita([&] { verificaSelecaoFaturamento(Seleciona({1, 2}), TAbaEdoc::NFe); });
}

TEST_F(VerificaSelecaoTest, EnvioDeNoMaximoCinquentaNFe)
{
    // 51 is the smallest count over the limit of 50. All are in state D, so the count is the only
    // reason to refuse sending.
    for (int i = 1; i <= 51; ++i)
        Nota(i, QStringLiteral("D"), 100 + i);
    LimpaClausulaIn(1);
    for (int i = 1; i <= 51; ++i)
        InsereClausulaIn(1, rtl::Variant(i));
    db::Query& selecao = nucleo->Q_NFeSelecionada();
    selecao.Close();
    selecao.Open();
    TEnvioNFe envio(*nucleo, TContextoEnvioNFe{});
    {
        Script script;
        script.expect(QStringLiteral("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"))
            .ofType(ui::mtWarning);
        EXPECT_FALSE(envio.validarSelecaoNFe(selecao, u'E'));
        EXPECT_EQ(script.pending(), 0u);
    }
    {
        // Resolving has no limit: only the state is refused.
        Script script;
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão "
                               "enviar caso tenha NFe em Digitação."))
            .ofType(ui::mtWarning);
        EXPECT_FALSE(envio.validarSelecaoNFe(selecao, u'R'));
        EXPECT_EQ(script.pending(), 0u);
    }
    // Removing id 51 from the IN-list leaves exactly 50 selected, the highest count allowed. The
    // note itself stays in its table, and the query must be reopened to notice the change.
    exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 51"));
    selecao.Close();
    selecao.Open();
    Script script;
    EXPECT_TRUE(envio.validarSelecaoNFe(selecao, u'E'));
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
