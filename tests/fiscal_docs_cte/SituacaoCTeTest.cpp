/*
 * Checks the routines that move a CT-e row from one SITUACAO letter to another, each run against
 * the fixture's database and read back through CampoCTe. The starting letters are D, P and A, and
 * the routines lead to P, A, D, G and C. Two side effects matter as much as the letter: the
 * CANCELAR_CTE call that ChamadasCTe lists, and the Excecao raised when the database or the reply
 * refuses.
 */
#include "CTeFixture.h"

#include "module/edoc_manager/cte/U_eDoc_SituacaoCTe.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"

namespace {

using SituacaoCTeTest = CTeTest;

TEST_F(SituacaoCTeTest, ProcessamentoDigitacaoEAutorizada)
{
    CTe(10, QStringLiteral("D"), 10);
    // The row needs a value other than 1 here, or the final check could not show that going back
    // to D resets FORMA_EMISSAO.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 10"));
    setarSituacaoCTeProcessamento(banco.get(), 10);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");

    // A reply still in processing changes nothing.
    TRetornoManager r;
    // The reply already carries a protocol and a date, so the situacao letter alone decides
    // whether anything is stored.
    r.id_documento = 10;
    r.situacao = QStringLiteral("P");
    r.protocolo = QStringLiteral("999");
    r.dataAutorizacao = QStringLiteral("16/12/2026 09:10:11");
    setarSituacaoCTeAutorizada(banco.get(), r);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("NUMERO_PROTOCOLO")), QString());

    // The same reply with just the letter changed from P to A now writes the status, the protocol
    // and the date.
    r.situacao = QStringLiteral("A");
    setarSituacaoCTeAutorizada(banco.get(), r);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"A");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("NUMERO_PROTOCOLO")), u"999");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"16/12/2026 09:10:11");

    setarSituacaoCTeDigitacao(banco.get(), 10);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"D");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("FORMA_EMISSAO")), u"1");
}

TEST_F(SituacaoCTeTest, DenegadoEnvolveOPacoteEAFalhaTrazATextoDoBanco)
{
    CTe(10, QStringLiteral("P"), 10);
    setarSituacaoCTeDenegado(banco.get(), 10);
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"G");
    // The package receives the id and the target letter, here 10 and G.
    EXPECT_EQ(ChamadasCTe(), QStringList{QStringLiteral("CANCELAR_CTE 10 G")});

    CTe(11, QStringLiteral("P"), 11);
    // Makes the cancel call fail for id 11 on this connection, which is why it comes after the
    // successful case with id 10.
    hostdb::refuseCteCancel(static_cast<sqlite3*>(banco->Handle()), 11);
    try {
        setarSituacaoCTeDenegado(banco.get(), 11);
        ADD_FAILURE() << "the refusal was not raised";
    } catch (const Excecao& e) {
        // The message is a fixed heading ended by a carriage return, followed by the database's
        // own text, so the user sees the reason for the refusal.
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Problemas ao setar a CTe para Denegada\r")))
            << e.mensagem().toStdString();
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("CTe possui títulos baixados")));
    }
}

TEST_F(SituacaoCTeTest, CanceladoGuardaOEventoEDesfazSoParaR)
{
    CTe(10, QStringLiteral("A"), 10);
    CTe(11, QStringLiteral("A"), 11);
    // Both rows get the same event and date and differ in the last argument alone, R against X.
    setarSituacaoCTeCancelado(banco.get(), 10, QStringLiteral("<procEventoCTe/>"),
                              QStringLiteral("16/12/2026 10:00:00"), QStringLiteral("R"));
    setarSituacaoCTeCancelado(banco.get(), 11, QStringLiteral("<procEventoCTe/>"),
                              QStringLiteral("16/12/2026 10:00:00"), QStringLiteral("X"));
    for (int id : {10, 11}) {
        EXPECT_EQ(CampoCTe(id, QStringLiteral("SITUACAO")), u"C");
        EXPECT_EQ(CampoCTe(id, QStringLiteral("XML_CANCELAMENTO")), u"<procEventoCTe/>");
        EXPECT_EQ(CampoCTe(id, QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')")),
                  u"16/12/2026 10:00:00");
    }
    // The list has a single entry: R on row 10 ran the package, while X on row 11 changed the
    // columns without it.
    EXPECT_EQ(ChamadasCTe(), QStringList{QStringLiteral("CANCELAR_CTE 10 C")});
}

TEST_F(SituacaoCTeTest, RetornoDeCancelamento)
{
    CTe(10, QStringLiteral("A"), 10);
    // The reply splits into protocol, status and text, so 1234|135|ok gives 1234, 135 and ok.
    const TRetornoCancelamentoCTe aceito =
        lerRetornoCancelamentoCTe(QStringLiteral("1234|135|ok"), QStringLiteral("|"));
    EXPECT_EQ(aceito.protocolo, u"1234");
    EXPECT_EQ(aceito.status, u"135");
    EXPECT_EQ(aceito.texto, u"ok");
    gravarRetornoCancelamentoCTe(banco.get(), aceito, 10, QStringLiteral("Frete em duplicidade"));
    EXPECT_EQ(CampoCTe(10, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"1234");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), u"Frete em duplicidade");
    EXPECT_EQ(CampoCTe(10, QStringLiteral("USUARIO_CANCELAMENTO")), u"DEMO");

    CTe(11, QStringLiteral("A"), 11);
    const TRetornoCancelamentoCTe recusado =
        lerRetornoCancelamentoCTe(QStringLiteral("0|128|t|u"), QStringLiteral("|"));
    // Splitting stops after the second separator, so a separator inside the text survives.
    EXPECT_EQ(recusado.texto, u"t|u");
    try {
        // Status 128 raises the reply's text as the message, and the row must still be at A
        // afterwards.
        gravarRetornoCancelamentoCTe(banco.get(), recusado, 11, QStringLiteral("x"));
        ADD_FAILURE() << "a 128 reply was accepted";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"t|u");
    }
    EXPECT_EQ(CampoCTe(11, QStringLiteral("SITUACAO")), u"A");
}

} // namespace
