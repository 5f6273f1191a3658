/*
 * Runs the coupon operations of f, from cancelling and voiding to printing, XML recovery and
 * e-mail, against a fake service. Results are checked where they leave a trace: the coupon's row,
 * the requests the service recorded, the lines and colours written to fita, and the files handed
 * to shell. Service answers, the row's state and expected messages must be set up before the call,
 * because the operation uses them while it runs. Form fields are compared as ordered lists, so a
 * missing, repeated or reordered field fails the test.
 */
#include "NFCeOperacoesFixture.h"

#include "platform/rtl/Abort.h"

#include <QDate>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

using Campos_t = QList<QPair<QString, QString>>;

} // namespace

// The service must hold the document as authorised and the row must stand at "A" before the call.
// The "&" and spaces in the reason show that it reaches both the row and the form intact, without
// splitting into another field.
TEST_F(NFCeOperacoesTest, CancellingAnAuthorisedCouponStoresTheProtocolAndSendsEachFieldOnce)
{
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    Situacao(u"A"_s);
    f->CancelarNFCe(77, chave(), u"Cliente desistiu & pediu estorno"_s, &fita, u"CAIXA1"_s,
                    TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"C"_s);
    EXPECT_EQ(Cupom(u"CANCELAMENTO_MOTIVO || '/' || CANCELAMENTO_USER"_s),
              u"Cliente desistiu & pediu estorno/CAIXA1"_s);
    // The stored protocol must be the one the service gave this document, so it is read from the
    // store instead of being written out here.
    EXPECT_EQ(Cupom(u"CANCELAMENTO_PROTOCOLO"_s), store.find(cnpj(), u"nfce"_s, chave())->cancelProtocol);
    EXPECT_EQ(Campos(fakes::ManagerStore::nfceCancela),
              (Campos_t{{u"ChaveNota"_s, chave()},
                        {u"Justificativa"_s, u"Cliente desistiu & pediu estorno"_s},
                        {u"CNPJ"_s, cnpj()},
                        {u"Grupo"_s, u"G7"_s}}));
    EXPECT_EQ(CorLinha(u"      Evento Registrado e Vinculado a NFCe!"_s), QColor(Qt::darkGreen).name());
}

// The closed cash register stops the cancellation before the service is asked. The user sees the
// error, the transaction is rolled back, and AbortException tells the caller that nothing was
// done.
TEST_F(NFCeOperacoesTest, CancellingAfterTheCashClosingRollsBackAndAborts)
{
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    Situacao(u"A"_s);
    FechaCaixa();
    script.expect(u"Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(f->CancelarNFCe(77, chave(), u"Desistência"_s, &fita, u"CAIXA1"_s, TTipoEnvioNFCe::teNFCE),
                 rtl::AbortException);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    // NVL turns a null into "-", so the check tells an unset reason from any stored text.
    EXPECT_EQ(Cupom(u"NVL(CANCELAMENTO_MOTIVO, '-')"_s), u"-"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceCancela).isEmpty());
    // The exception must not leave the transaction open for the next operation.
    EXPECT_FALSE(pdv->InTransaction());
    EXPECT_EQ(CorLinha(u"      Fechamento de caixa já realizado."_s), QColor(Qt::red).name());
}

// A refusal by the service is not an exception: the call returns normally, the row stays at "A"
// with no protocol, and the service's reason appears in red.
TEST_F(NFCeOperacoesTest, ACancellationTheServiceRefusesLeavesTheCouponAuthorisedWithoutProtocol)
{
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Reject;
    s.code = u"501"_s;
    s.reason = u"Rejeicao: Prazo de cancelamento superior"_s;
    // The scripted outcome is tied to this access key, so it must be set before the cancellation
    // is sent.
    store.script(chave(), s);
    Situacao(u"A"_s);
    f->CancelarNFCe(77, chave(), u"Desistência"_s, &fita, u"CAIXA1"_s, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_EQ(Cupom(u"NVL(CANCELAMENTO_PROTOCOLO, '-')"_s), u"-"_s);
    EXPECT_EQ(CorLinha(u"      Rejeicao: Prazo de cancelamento superior"_s), QColor(Qt::red).name());
    EXPECT_FALSE(pdv->InTransaction());
}

// Situacao is not called here, so the coupon keeps its starting state "D". The check on the local
// state comes first: a warning, no request and no change to the row.
TEST_F(NFCeOperacoesTest, OnlyAnAuthorisedCouponIsCancelled)
{
    script
        .expect(u"Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação "
                "\"Autorizada\"!"_s)
        .ofType(ui::mtWarning);
    f->CancelarNFCe(77, chave(), u"Desistência"_s, &fita, u"CAIXA1"_s, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceCancela).isEmpty());
}

TEST_F(NFCeOperacoesTest, VoidingSendsTheServerYearAndReturnsTheAcceptanceRaisingOnlyRefusals)
{
    const QByteArray rota = "/ManagerAPIWeb/nfce/inutiliza";
    // The answer is read as protocol, code and description, separated by bars: here
    // 141260000000001, then 102, then the text.
    servico.queue("POST", rota,
                  fakes::HttpAnswer::text(u"141260000000001|102|Inutilizacao de numero homologado"_s));
    const TRetornoManager r =
        f->InutilizarNFCe(u"1"_s, u"5"_s, u"9"_s, u"Falha no sistema"_s, true, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.codigoRetorno, u"102"_s);
    EXPECT_EQ(r.protocolo, u"141260000000001"_s);
    EXPECT_EQ(r.descricaoRetorno, u"Inutilizacao de numero homologado"_s);
    // The year goes out with two digits, so 2026 would be sent as 26.
    const QString ano = QDate::currentDate().toString(u"yy"_s);
    EXPECT_EQ(Campos(rota), (Campos_t{{u"Ano"_s, ano},
                                      {u"Serie"_s, u"1"_s},
                                      {u"NFIni"_s, u"5"_s},
                                      {u"NFFin"_s, u"9"_s},
                                      {u"CNPJ"_s, cnpj()},
                                      {u"Justificativa"_s, u"Falha no sistema"_s}}));
    // A refusal has nothing before the first bar, so there is no protocol, and 241 is still read
    // as the code.
    servico.queue("POST", rota,
                  fakes::HttpAnswer::text(u"|241|Rejeição: Um número da faixa já foi utilizado"_s));
    // The exception is caught by hand because its message matters too; ADD_FAILURE covers the case
    // where nothing is raised.
    try {
        f->InutilizarNFCe(u"1"_s, u"5"_s, u"9"_s, u"Falha"_s, true, TTipoEnvioNFCe::teNFCE);
        ADD_FAILURE() << "a refusal raises";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Rejeição: Um número da faixa já foi utilizado"_s);
    }
    // The refusal is queued again for the next call. With false as the fifth argument it comes
    // back as a result carrying code 241 instead of being raised.
    servico.queue("POST", rota,
                  fakes::HttpAnswer::text(u"|241|Rejeição: Um número da faixa já foi utilizado"_s));
    EXPECT_EQ(
        f->InutilizarNFCe(u"1"_s, u"5"_s, u""_s, u"Falha"_s, false, TTipoEnvioNFCe::teNFCE).codigoRetorno,
        u"241"_s);
    // Only the names are compared. The last number was passed empty, so NFFin must be absent from
    // the form, not sent without a value.
    QStringList nomes;
    for (const auto& [nome, valor] : servico.requests("POST", rota).last().form())
        nomes << nome;
    EXPECT_EQ(nomes, (QStringList{u"Ano"_s, u"Serie"_s, u"NFIni"_s, u"CNPJ"_s, u"Justificativa"_s}))
        << "an empty value is left out";
}

TEST_F(NFCeOperacoesTest, TheServicesPrinterFormAsksOnlyForTheReprintWithItsPrinter)
{
    servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe"_s), u"Impresso"_s);
    // With "I" this print form returns an empty text and sends nothing; only the reprint, "R",
    // reaches the service.
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(QString(), chave(), TTipoEnvioNFCe::teNFCE, u"I"_s), QString());
    EXPECT_TRUE(servico.requests("GET", fakes::FakeDocManager::nfceImprime).isEmpty());
    f->ImprimirNFCe(chave(), &fita);
    exec(u"UPDATE KORDA_PDV.PDV SET NFCE_IMPRESSORA = NULL WHERE SEQUENCIAL_PDV = 1"_s);
    // The parameters are loaded again after the printer is cleared, so that the next request is
    // built from the changed row.
    f->operacoesPDV().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(QString(), chave(), TTipoEnvioNFCe::teNFCE, u"R"_s),
              u"Impresso"_s);
    const QString base =
        u"/ManagerAPIWeb/nfce/imprime?ChaveNota="_s + chave() + u"&Url=0&ModoImpressao=impressora"_s;
    // The first address comes from ImprimirNFCe and names EPSON. The second comes from the "R"
    // call, where a null printer removes the parameter altogether.
    EXPECT_EQ(Alvos("GET", fakes::FakeDocManager::nfceImprime),
              (QStringList{base + u"&Impressora=EPSON&quantidade=1&TextoLivre=SEGUNDA%20VIA"_s,
                           base + u"&quantidade=1&TextoLivre=SEGUNDA%20VIA"_s}));
}

TEST_F(NFCeOperacoesTest, ThePrintManagerFormPostsTheReprintAndTheLocalFormPrintsThePdf)
{
    servico.route("POST", "/ManagerAPIWeb/printmanager", fakes::HttpAnswer::text(u"OK"_s));
    // The third argument, 2, selects the PDV row that is changed to 'L' further down.
    f->operacoesPDV().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 2, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(QString(), chave(), TTipoEnvioNFCe::teNFCE, u"I"_s), QString());
    EXPECT_EQ(f->ImprimirNFe_NFCeManagerEdoc(QString(), chave(), TTipoEnvioNFCe::teNFCE, u"R"_s), u"OK"_s);
    EXPECT_EQ(Campos("/ManagerAPIWeb/printmanager"), (Campos_t{{u"chave"_s, chave()},
                                                               {u"Visao"_s, u"TspdNFCe"_s},
                                                               {u"sincronizadopm"_s, u"0"_s},
                                                               {u"cnpj"_s, cnpj()},
                                                               {u"grupo"_s, u"G7"_s}}));
    // Two calls were made but only the "R" one may post.
    EXPECT_EQ(servico.requests("POST", "/ManagerAPIWeb/printmanager").size(), 1);

    exec(u"UPDATE KORDA_PDV.PDV SET FORMA_IMPRESSAO = 'L' WHERE SEQUENCIAL_PDV = 2"_s);
    // FORMA_IMPRESSAO takes effect only once the parameters are loaded again. From here the PDF is
    // fetched, kept in the temporary folder under the access key, and printed from there.
    f->operacoesPDV().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 2, TOrigemEnvio_Log::oePDV);
    servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe"_s));
    f->ImprimirNFCe(chave(), &fita);
    EXPECT_EQ(Alvos("GET", fakes::FakeDocManager::nfceImprime),
              QStringList{u"/ManagerAPIWeb/nfce/imprime?chavenota="_s + chave() +
                          u"&url=1&TextoLivre=SEGUNDA%20VIA"_s});
    EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + chave() + u".pdf"_s});
    // A key that is no access key names no file and asks nothing.
    EXPECT_THROW(f->ImprimirNFe_NFCeManagerEdoc(QString(), u"../x"_s, TTipoEnvioNFCe::teNFCE, u"I"_s),
                 Excecao);
    // The count stays at the one request made by ImprimirNFCe, so the invalid key was turned down
    // before the service was asked.
    EXPECT_EQ(servico.requests("GET", fakes::FakeDocManager::nfceImprime).size(), 1);
}

TEST_F(NFCeOperacoesTest, ThePreviewFetchesThePdfThroughTheNFeRouteAndShowsIt)
{
    // The PDF is registered under "nfe", not "nfce", because the preview asks that route even for
    // a coupon.
    servico.servePrint(u"nfe"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe"_s));
    f->PreviewNFCe(chave(), &fita);
    const QString arquivo = shell.tempFolder() + u'/' + chave() + u".pdf"_s;
    EXPECT_EQ(
        Alvos("GET", fakes::FakeDocManager::nfeImprime),
        QStringList{u"/ManagerAPIWeb/nfe/imprime?chavenota="_s + chave() + u"&url=1&ModoImpressao=PDF"_s});
    EXPECT_EQ(shell.opened(), (QStringList{arquivo, arquivo}));
    EXPECT_TRUE(LinhasFita().contains(u"     Gerando PDF..."_s));
}

TEST_F(NFCeOperacoesTest, TheRecoveredXmlIsSavedWithoutItsWrapperAndShownOnRequest)
{
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    // The number in the question is the third argument of RecuperarXMLNFCe, not something read
    // from the key. Answering yes is what opens the file.
    script.expect(u"Deseja visualizar o arquivo XML referente ao cupom nº 77?"_s).answer(ui::mrYes);
    f->RecuperarXMLNFCe(chave(), &fita, 77, TTipoEnvioNFCe::teNFCE);
    const QString arquivo = shell.tempFolder() + u'/' + chave() + u".xml"_s;
    QFile xml(arquivo);
    // The content checks need an open file, so a missing one ends the test here.
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml.readAll(), QByteArray("<nfeProc/>"));
    EXPECT_EQ(shell.opened(), QStringList{arquivo});
    // The filter asks for authorised documents only, so a key without one yields no XML, as the
    // second call shows.
    EXPECT_EQ(
        Alvos("GET", fakes::ManagerStore::nfceConsulta),
        QStringList{u"/ManagerAPIWeb/nfce/consulta?&Campos=xmldestinatario&Visao=TspdNFCe&Filtro=chave="_s +
                    chave() + u"+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle%20desc"_s});
    EXPECT_TRUE(LinhasFita().contains(u"      Arquivo xml gerado em: "_s + arquivo));
    // Nothing authorised: nothing saved.
    f->RecuperarXMLNFCe(u"31261212345678000199650010000000881000000888"_s, &fita, 88, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(LinhasFita().contains(u"     Não foi possível recuperar o xml."_s));
}

TEST_F(NFCeOperacoesTest, TheEmailGoesOnlyToAddressesAndLogsItsClosingEvenOnARefusal)
{
    f->EnviarEmailNFCe(77, QString(), chave(), &fita, TTipoEnvioNFCe::teNFCE);
    // An empty address must end the call before any request. This is checked before the service is
    // prepared, while its list is still empty.
    EXPECT_TRUE(servico.requests().isEmpty());
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    f->EnviarEmailNFCe(77, u"cliente@x.com"_s, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    ASSERT_FALSE(store.log().isEmpty());
    EXPECT_EQ(store.log().last().target, QByteArray(fakes::ManagerStore::nfceEmail));
    EXPECT_EQ(store.log().last().fields,
              (Campos_t{{u"EmailDestinatario"_s, u"cliente@x.com"_s}, {u"ChaveNota"_s, chave()}}))
        << "one encoded text of two lines";
    // The raw body holds no "=", so even the signs between names and values are encoded, and the
    // service gets both pairs as one text. value(0) gives an empty request if none was made, which
    // would pass here; the log checks above rule that out.
    EXPECT_FALSE(servico.requests("POST", fakes::ManagerStore::nfceEmail).value(0).body.contains('='));
    EXPECT_TRUE(LinhasFita().contains(u"      Email enviado com sucesso"_s));
    const QString outra = u"31261212345678000199650010000000881000000888"_s;
    // This second key was not set up in the service, so the send is refused and raises.
    EXPECT_THROW(f->EnviarEmailNFCe(77, u"cliente@x.com"_s, outra, &fita, TTipoEnvioNFCe::teNFCE), Excecao);
    const QStringList linhas = LinhasFita();
    // The last two lines must be the recipient and a rule of 40 dashes, so the closing is written
    // even when the exception leaves the method.
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              (QStringList{u"      E-mail enviado para: cliente@x.com"_s, u"   "_s + QString(40, u'-')}));
}
