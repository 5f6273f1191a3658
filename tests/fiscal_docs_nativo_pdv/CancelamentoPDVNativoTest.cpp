/*
 * Runs cancellation, voiding, reprint, preview and XML recovery of coupon 77 through the
 * in-process manager, for the NFC-e and for the SAT device. Most tests queue an answer or set the
 * document's state on the fake service, make one call on `n`, then compare three places: the
 * coupon's row, the lines on the tape `fita` and the requests the service received. The
 * cancellation tests also check that the point-of-sale connection is left without an open
 * transaction, whether the work was committed or rolled back.
 */
#include "NativoPDVFixture.h"

#include "platform/rtl/Abort.h"

#include <QFile>

using namespace Qt::StringLiterals;

// Starts from a coupon that is authorised both at the service and in the database, with its
// receipts marked as sent, so that a cancellation has something to change on each side.
class CancelamentoPDVNativoTest : public NativoPDVTest {
protected:
    void SetUp() override
    {
        NativoPDVTest::SetUp();
        NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
        Situacao(u"A"_s);
        // A payment method of code 05 is active: the receipts go out again.
        exec(
            u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, CODIGO_FORMA_PGTO_SEFAZ, "
            "ATIVO, TIPO_PAGAMENTO) VALUES (5, 'CREDIARIO', '05', 1, 1)"_s);
        // Set to 1 so that the outcome can be read from it: a confirmed cancellation turns it to
        // 0, a rolled back one leaves 1.
        exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1"_s);
    }
};

TEST_F(CancelamentoPDVNativoTest, AfterTheCashClosingTheCancellationRollsBackAndTheCouponStaysAuthorised)
{
    FechaCaixa();
    EXPECT_TRUE(n->existeFechamentoCaixa(77));
    // The dialog has to be scripted before the call, which shows the message and then leaves
    // through AbortException.
    script.expect(u"Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(n->CancelarNFCe(77, chave(), u"Desistência"_s, &fita, u"CAIXA1"_s, TTipoEnvioNFCe::teNFCE),
                 rtl::AbortException);
    // NVL makes the empty offline mark visible: "A/-" means authorised with no mark left behind by
    // the rolled back work.
    EXPECT_EQ(Cupom(u"SITUACAO || '/' || NVL(SITUACAO_WS_OFFLINE, '-')"_s), u"A/-"_s);
    EXPECT_EQ(Valor(u"SELECT RECEBIMENTO_ENVIADO FROM KORDA_PDV.CUPOM_RECEBIMENTO"_s), u"1"_s);
    EXPECT_FALSE(pdv->InTransaction());
    // The cash closing is found before the service is contacted, so it never hears of a
    // cancellation the database would not keep.
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceCancela).isEmpty());
}

TEST_F(CancelamentoPDVNativoTest, AConfirmedCancellationMarksTheCouponAndItsReceiptsAndKeepsTheProtocol)
{
    EXPECT_FALSE(n->existeFechamentoCaixa(77));
    n->CancelarNFCe(77, chave(), u"Cliente desistiu"_s, &fita, u"CAIXA1"_s, TTipoEnvioNFCe::teNFCE);
    // C is the cancelled situation and P the offline mark; the reason and the user are the values
    // passed to the call.
    EXPECT_EQ(Cupom(u"SITUACAO || '/' || SITUACAO_WS_OFFLINE || '/' || CANCELAMENTO_MOTIVO || '/' || "
                    "CANCELAMENTO_USER"_s),
              u"C/P/Cliente desistiu/CAIXA1"_s);
    EXPECT_EQ(Valor(u"SELECT RECEBIMENTO_ENVIADO FROM KORDA_PDV.CUPOM_RECEBIMENTO"_s), u"0"_s);
    // The protocol is compared with the one the fake service holds for this key, not with a fixed
    // text.
    EXPECT_EQ(Cupom(u"CANCELAMENTO_PROTOCOLO"_s), store.find(cnpj(), u"nfce"_s, chave())->cancelProtocol);
    EXPECT_EQ(CorLinha(u"      Evento Registrado e Vinculado a NFCe!"_s), QColor(Qt::darkGreen).name());
    EXPECT_FALSE(pdv->InTransaction());
}

TEST_F(CancelamentoPDVNativoTest, TheMarksOutsideACancellationAreCommittedOnTheSharedConnection)
{
    n->setarCupomCancelado(u"17/12/2026 11:00:00"_s, u"Estorno"_s, u"GERENTE"_s, 77);
    EXPECT_FALSE(banco->InTransaction());
    // Read on the other connection: written for good.
    db::Query q(pdv.get());
    // The format goes down to the seconds, so a time lost or cut on the way to the database would
    // show. The other session could not see the row's new values had they not been committed.
    q.SQL.SetText(u"SELECT SITUACAO || '/' || TO_CHAR(CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI:SS') || '/' || "
                  "CANCELAMENTO_USER FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s);
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), u"C/17/12/2026 11:00:00/GERENTE"_s);
}

TEST_F(NativoPDVTest, VoidingSendsTheServersYearAndTheReprintOfAPrinterlessPointOfSaleNamesNone)
{
    // The fields are parted by '|', and the second one, 102, becomes codigoRetorno.
    servico.queue("POST", "/ManagerAPIWeb/nfce/inutiliza",
                  fakes::HttpAnswer::text(u"141260000000001|102|Inutilizacao de numero homologado"_s));
    const TRetornoManager r =
        n->InutilizarNFCe(u"1"_s, u"5"_s, u"9"_s, u"Falha no sistema"_s, true, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.codigoRetorno, u"102"_s);
    // value(0) gives an empty request when none was sent; the ASSERT below then stops the test
    // before campos[0] is read out of range.
    const auto campos = servico.requests("POST", "/ManagerAPIWeb/nfce/inutiliza").value(0).form();
    ASSERT_FALSE(campos.isEmpty());
    // The expected year is asked of the database, not of the test machine, whose clock could be in
    // another year around New Year.
    EXPECT_EQ(campos[0],
              (QPair<QString, QString>{u"Ano"_s, Valor(u"SELECT TO_CHAR(SYSDATE, 'YY') FROM DUAL"_s)}));

    exec(u"UPDATE KORDA_PDV.PDV SET NFCE_IMPRESSORA = NULL WHERE SEQUENCIAL_PDV = 1"_s);
    // The binding is made again after the printer is cleared, so that the calls below work with
    // the changed row.
    n->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe"_s), u"Impresso"_s);
    // This call and the next together leave a single target on nfceImprime, and it carries no
    // Impressora parameter.
    EXPECT_EQ(n->ImprimirNFe_NFCeManagerEdoc(QString(), chave(), TTipoEnvioNFCe::teNFCE, u"I"_s), QString());
    n->ImprimirNFCe(chave(), &fita);
    EXPECT_EQ(Alvos("GET", fakes::FakeDocManager::nfceImprime),
              QStringList{u"/ManagerAPIWeb/nfce/imprime?ChaveNota="_s + chave() +
                          u"&Url=0&ModoImpressao=impressora&quantidade=1&TextoLivre=SEGUNDA%20VIA"_s});
}

TEST_F(NativoPDVTest, ThePreviewShowsTheNFCesOwnPdf)
{
    servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe"_s));
    n->PreviewNFCe(chave(), &fita);
    // The preview asks with `url=1` and gets the PDF back, whereas the reprint sends `Url=0` with
    // a print mode and a quantity.
    EXPECT_EQ(Alvos("GET", fakes::FakeDocManager::nfceImprime),
              QStringList{u"/ManagerAPIWeb/nfce/imprime?chavenota="_s + chave() + u"&url=1"_s});
    EXPECT_TRUE(servico.requests("GET", fakes::FakeDocManager::nfeImprime).isEmpty());
    // The file takes the access key as its name, and it is opened, not printed.
    EXPECT_EQ(shell.opened(), QStringList{shell.tempFolder() + u'/' + chave() + u".pdf"_s});
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_EQ(LinhasFita().value(1), u"     Gerando PDF..."_s);
}

TEST_F(NativoPDVTest, TheXmlComesOutOfItsWrapperAndARecoveryWithoutKeySaysSo)
{
    // Both the CDATA wrapper and the line delimiter mark, with its two backslashes, are taken off;
    // the XML between them stays as it is.
    EXPECT_EQ(n->extrairXMLRetorno(u"<![CDATA[<nfeProc>…</nfeProc>\\\\linedelimiter]]>"_s),
              u"<nfeProc>…</nfeProc>"_s);
    // Storing unwraps the XML as well, and keeps the raw response in a column of its own.
    n->GravarXMLRetornoSefaz(u"<![CDATA[<nfeProc/>]]>"_s, u"resposta"_s, 77);
    EXPECT_EQ(Cupom(u"XML_SEFAZ || '/' || RETORNO_SEFAZ"_s), u"<nfeProc/>/resposta"_s);
    // A key made of blanks counts as no key: the message goes to the coupon's log and no request
    // is made.
    n->RecuperarXMLNFCe(u"  "_s, &fita, 77, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(u"LOG_OPERACAO_ENVIO"_s), u"Não existe chave gerada para recuperar o xml."_s);
    EXPECT_EQ(fita.toPlainText(), QString()) << "the tape gets nothing";
    EXPECT_TRUE(servico.requests().isEmpty());
}

namespace {

class CFeSATNativoTest : public NativoPDVTest {
protected:
    void SetUp() override
    {
        NativoPDVTest::SetUp();
        DispositivoSAT();
    }
};

} // namespace

TEST_F(CFeSATNativoTest, ACouponTheDeviceDoesNotKnowGoesBackToTypingAndIsSentAgain)
{
    Situacao(u"P"_s);
    // The consultation finds nothing, which sends the coupon back to typing and on to a new send;
    // the second answer then refuses that send.
    servico.queue("GET", fakes::FakeDocManager::nfceConsulta,
                  fakes::HttpAnswer::text(u"Nenhum registro foi encontrado"_s));
    servico.queue("POST", fakes::FakeDocManager::nfceEnvia,
                  fakes::HttpAnswer::text(u"1|x|06001|Erro no XML"_s));
    EXPECT_FALSE(n->ReenviarCFe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(servico.requests("POST", fakes::FakeDocManager::nfceEnvia).size(), 1);
    // The batch text is stored even though the send is refused, with the coupon's id, 77, as
    // IdIntegracao.
    EXPECT_TRUE(Cupom(u"TXT2"_s).startsWith(u"Formato=tx2\r\nIdIntegracao=77\r\n"_s));
    EXPECT_TRUE(LinhasFita().contains(u"   Início do Envio da CFe ao SAT"_s));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s) << "back in typing, then marked again by the refused send";
}

TEST_F(CFeSATNativoTest, ACancellationTheDeviceDoesNotConfirmIsRedAndRolledBack)
{
    Situacao(u"A"_s);
    // The second and third fields come out on the tape as "07001: Cupom fora do prazo".
    servico.queue("POST", fakes::ManagerStore::nfceCancela,
                  fakes::HttpAnswer::text(u"1|07001|Cupom fora do prazo"_s));
    n->CancelarCFe(77, chave(), u"Cliente desistiu"_s, &fita, u"CAIXA"_s, TTipoEnvioNFCe::TeCFE);
    const QString texto = fita.toPlainText();
    EXPECT_TRUE(texto.contains(u"Problema ao Cancelar CFe pelo SAT."_s));
    EXPECT_TRUE(texto.contains(u"07001: Cupom fora do prazo"_s));
    QString cor;
    // Takes the colour of the first fragment in the matching line. Without a match `cor` stays
    // empty and the comparison with red fails.
    for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
        if (b.text().contains(u"07001: Cupom fora do prazo"_s))
            cor = b.begin().fragment().charFormat().foreground().color().name();
    EXPECT_EQ(cor, QColor(Qt::red).name());
    EXPECT_EQ(Cupom(u"SITUACAO || '/' || NVL(CANCELAMENTO_MOTIVO, '-')"_s), u"A/-"_s);
    EXPECT_FALSE(pdv->InTransaction());
}
