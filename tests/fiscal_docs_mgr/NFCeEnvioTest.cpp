/*
 * Runs the coupon through sending, consulting, resending and resolving against a loopback document
 * service, and checks what each operation leaves behind. Most tests prepare the coupon's row and
 * the service's record, then call one operation on the window. They compare the stored columns,
 * the requests received and the tape's coloured lines. The coupon's SITUACAO ties the steps
 * together: a send starts from D, so a test that sends twice puts D back in between. Documents and
 * scripted outcomes are set before the call that meets them.
 */
#include "NFCeOperacoesFixture.h"

#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Compared with the target exactly as sent, hence the stray ampersand after the question mark and
// the %20 left encoded. The consult after a send orders by handle and sets no limit; the consult
// by key further down does the reverse.
constexpr char ConsultaEnvio[] =
    "/ManagerAPIWeb/nfce/"
    "consulta?&Campos=nprotenvio,chave,cstat,xmotivo,situacao,envemail,email,dtCancelamento,"
    "dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao=TspdNFCe&Filtro=chave="
    "31261212345678000199650010000000771000000777&Ordem=handle%20desc";

// Dropping empty parts removes the piece after the final line break, so last() is the batch's last
// written line. Blank lines inside the batch are dropped as well.
QStringList LinhasLote(const QString& texto)
{
    return texto.split(u"\r\n"_s, Qt::SkipEmptyParts);
}

} // namespace

TEST_F(NFCeOperacoesTest, AnAuthorisedSendStoresProtocolXmlAndReplyAndAsksNoPrintForTheServicesPrinter)
{
    EXPECT_TRUE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    // The service makes up the protocol, the XML and the authorisation time, so the expected
    // values are read from its own record instead of being written here.
    const fakes::StoredDocument* d = store.find(cnpj(), u"nfce"_s, chave());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_EQ(Cupom(u"NUMERO_PROTOCOLO"_s), d->protocol);
    EXPECT_EQ(Cupom(u"XML_SEFAZ"_s), d->xml) << "stored without the CDATA wrapper";
    // The reply keeps the order of the Campos list in the consult. After AUTORIZADA come three
    // empty fields (envemail, email, dtCancelamento), then the authorisation time, number 77,
    // series 001, an empty nprotcanc and the XML in its CDATA wrapper.
    EXPECT_EQ(Cupom(u"RETORNO_SEFAZ"_s), d->protocol + u'|' + chave() +
                                             u"|100|Autorizado o uso da NF-e|AUTORIZADA||||"_s +
                                             d->authorisedAt + u"|77|001||<![CDATA["_s + d->xml + u"]]>"_s);
    // The batch: its lines, then the coupon's text; the same text stored.
    const QStringList lote = LinhasLote(Cupom(u"TXT2"_s));
    // Stops the test before last() could run on an empty list. Four is the three opening lines
    // plus the closing SALVAR.
    ASSERT_GE(lote.size(), 4);
    EXPECT_EQ(lote.mid(0, 3), (QStringList{u"Formato=tx2"_s, u"NumLote=1"_s, u"INCLUIR"_s}));
    EXPECT_EQ(lote.last(), u"SALVAR"_s);
    const auto envio = Campos(fakes::ManagerStore::nfceEnvia);
    ASSERT_EQ(envio.size(), 1);
    EXPECT_EQ(envio[0].first, u"arquivo"_s);
    // The posted text and the stored TXT2 must be the same batch, line for line.
    EXPECT_EQ(LinhasLote(envio[0].second), lote);
    EXPECT_EQ(Alvos("GET", fakes::ManagerStore::nfceConsulta),
              QStringList{QString::fromLatin1(ConsultaEnvio)});
    EXPECT_TRUE(Alvos("GET", fakes::FakeDocManager::nfceImprime).isEmpty()) << "the service prints it itself";
    // The tape: the send's lines and the success in green.
    const QStringList linhas = LinhasFita();
    EXPECT_TRUE(linhas.contains(u"   Início do Envio da NFCe a SEFAZ"_s));
    EXPECT_EQ(CorLinha(u"      Autorizado o uso da NFCe"_s), QColor(Qt::darkGreen).name());
    // The closing line and the rule of 40 dashes must be the last two lines, so nothing may be
    // written to the tape after them.
    EXPECT_EQ(linhas.mid(linhas.size() - 2),
              (QStringList{u"   Término do Envio da NFCe a SEFAZ"_s, u"   "_s + QString(40, u'-')}));
    // The argument is pasted into the SELECT as it stands, so a condition works as well as a
    // column and yields 1 when true.
    EXPECT_EQ(Cupom(u"LOG_OPERACAO_VENDA IS NOT NULL"_s), u"1"_s);
    // A second send takes the next batch number.
    Situacao(u"D"_s);
    EXPECT_TRUE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(LinhasLote(Cupom(u"TXT2"_s)).value(1), u"NumLote=2"_s);
}

TEST_F(NFCeOperacoesTest, LocalPrintFormFetchesThePdfAndPrintsItAfterTheAuthorisation)
{
    exec(u"UPDATE KORDA_PDV.PDV SET FORMA_IMPRESSAO = 'L' WHERE SEQUENCIAL_PDV = 1"_s);
    // SetUp made this same call before the print form changed, so it is repeated after the update.
    f->operacoesPDV().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    // The PDF has to be on offer before the send, because the send itself fetches it once the
    // coupon is authorised.
    servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFCe 77"_s));
    EXPECT_TRUE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Alvos("GET", fakes::FakeDocManager::nfceImprime),
              QStringList{u"/ManagerAPIWeb/nfce/imprime?chavenota="_s + chave() + u"&url=1"_s});
    // The file printed is the download, saved in the shell's temporary folder under the access
    // key.
    EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + chave() + u".pdf"_s});
}

TEST_F(NFCeOperacoesTest, AKeyOfTheOfflineFormSentInAnotherModeIgnoresTheServicesMode)
{
    // Character 35 of the access key is the emission type. Position 34, counted from zero, changes
    // from 1 to 9 (offline contingency) and the key stays 44 characters long.
    const QString offline = chave().left(34) + u'9' + chave().mid(35);
    exec(u"UPDATE KORDA_PDV.CUPOM SET CHAVE_ACESSO = '"_s + offline + u"' WHERE ID_CUPOM = 77"_s);
    struct Caso {
        TFormaEmissao forma;
        bool ignora;
    };
    // The key says offline in both cases and only the form passed to the send differs. A default
    // form must add ignorarmodo=true as the last line; form 9 agrees with the key and must not add
    // it.
    for (const Caso& c :
         {Caso{TFormaEmissao(), true}, Caso{Forma(9, u"Contingencia Offline"_s, u"Sem internet"_s), false}}) {
        // The previous turn may have moved the coupon out of D, which would block this send before
        // a batch is built.
        Situacao(u"D"_s);
        f->EnviarNFCe(77, &fita, c.forma, TTipoEnvioNFCe::teNFCE);
        const QStringList lote = LinhasLote(Cupom(u"TXT2"_s));
        EXPECT_EQ(lote.last() == u"ignorarmodo=true", c.ignora) << c.forma.codigo;
        // The count catches a flag written twice or placed before the last line, which the check
        // on last() alone would miss.
        EXPECT_EQ(lote.count(u"ignorarmodo=true"_s), c.ignora ? 1 : 0);
    }
}

TEST_F(NFCeOperacoesTest, ARejectedCouponIsDiscardedAtTheServiceAndBackInTyping)
{
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Reject;
    s.reason = u"Rejeicao: Total do Item difere"_s;
    store.script(chave(), s);
    EXPECT_FALSE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s);
    const auto descarte = Campos(fakes::ManagerStore::nfceDescarta);
    // The discard carries the access key and no other field.
    EXPECT_EQ(descarte, (QList<QPair<QString, QString>>{{u"chaveNota"_s, chave()}}));
    EXPECT_EQ(CorLinha(u"      Rejeicao: Total do Item difere"_s), QColor(Qt::red).name());
    // The service's own record changed too, so the discard was really applied there and not just
    // requested.
    EXPECT_EQ(store.find(cnpj(), u"nfce"_s, chave())->reason, u"Descartada"_s);
}

TEST_F(NFCeOperacoesTest, OnlyACouponInTypingIsSentAndAContingencyNeedsItsReason)
{
    Situacao(u"P"_s);
    // The dialog has to be announced before the call that opens it.
    script
        .expect(
            u"Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso tenha "
            "NFCe em Processamento."_s)
        .ofType(ui::mtWarning);
    EXPECT_FALSE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    Situacao(u"D"_s);
    script.expect(u"Atenção! Informe o motivo da Contingência para prosseguir! "_s).ofType(ui::mtWarning);
    // A reason made only of blanks counts as missing.
    EXPECT_FALSE(f->EnviarNFCe(77, &fita, Forma(5, u"FS-DA"_s, u"  "_s), TTipoEnvioNFCe::teNFCE));
    // Covers both attempts: neither the wrong situation nor the missing reason may reach the send
    // route.
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceEnvia).isEmpty());
    EXPECT_EQ(Cupom(u"TIPO_EMISSAO_NFCE"_s), u"5"_s) << "the form is refreshed before the check";
}

TEST_F(NFCeOperacoesTest, AContingencySendIsTrueEvenWhenTheCouponStaysInProcessing)
{
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Processing;
    store.script(chave(), s);
    // In contingency the coupon counts as issued although the service has not finished with it, so
    // the caller gets true while SITUACAO is P.
    EXPECT_TRUE(
        f->EnviarNFCe(77, &fita, Forma(5, u"FS-DA"_s, u"Queda de energia"_s), TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s);
    Situacao(u"D"_s);
    // With the same outcome but no contingency, a coupon still in processing is a failed send.
    EXPECT_FALSE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
}

TEST_F(NFCeOperacoesTest, TheConsultReplyReadAsTheStateOfAJustSentCoupon)
{
    // The mode's description and the raw reply go in; the situation, code and reason are what must
    // come out.
    struct Caso {
        const char16_t* modo;
        const char16_t* resposta;
        const char16_t* situacao;
        const char16_t* codigo;
        const char16_t* motivo;
    };
    // In the contingency modes the reason is replaced by a text naming the mode: FS-DA with
    // ENVIADA gives P, OFFLINE with REGISTRADA gives R. In Normal mode the service's reason is
    // kept, and "Lote em processamento" gives P even though that reply says AUTORIZADA with code
    // 100.
    const Caso casos[] = {
        {u"FS-DA", u"|K|999|NFCe REGISTRADA em contingencia|ENVIADA||||||||", u"P", u"999",
         u"NFCe emitida em Contingência FS-DA"},
        {u"OFFLINE", u"|K|100|NFCe REGISTRADA|REGISTRADA||||||||", u"R", u"100",
         u"NFCe emitida em Contingência OFFLINE"},
        {u"Normal", u"1|K|100|Lote em processamento|AUTORIZADA||||||||", u"P", u"100",
         u"Lote em processamento"},
        {u"Normal", u"1|K|225|Rejeicao|REJEITADA||||||||", u"D", u"225", u"Rejeicao"},
        {u"Normal", u"1|K|301|Uso Denegado|DENEGADA||||||||", u"G", u"301", u"Uso Denegado"},
        {u"Normal", u"1|K|999|Retorno NULL|RECEBIDA||||||||", u"P", u"999", u"Retorno NULL"},
        // An error reply is no registration, whatever the mode.
        {u"FSDA", u"EXCEPTION|EspdManNFCeException|Falha", u"", u"Falha", u""},
        {u"Contingencia Offline", u"|K|100|Qualquer|ENVIADA||||||||", u"P", u"100",
         u"NFCe emitida em Contingência Contingencia Offline"},
    };
    for (const Caso& c : casos) {
        // A new result for each case, so a field the interpretation leaves untouched cannot carry
        // over from the case before.
        TRetornoManager r;
        f->operacoesPDV().interpretarRetornoNFCe(u"K"_s, QString::fromUtf16(c.resposta), r,
                                                 QString::fromUtf16(c.modo), TTipoEnvioNFCe::teNFCE, 77);
        EXPECT_EQ(r.situacao, QString::fromUtf16(c.situacao)) << QString::fromUtf16(c.resposta).toStdString();
        EXPECT_EQ(r.codigoRetorno, QString::fromUtf16(c.codigo))
            << QString::fromUtf16(c.resposta).toStdString();
        EXPECT_EQ(r.descricaoRetorno, QString::fromUtf16(c.motivo))
            << QString::fromUtf16(c.resposta).toStdString();
        // The coupon's id is filled in for the error reply too, where the situation stays empty
        // and the code receives the error's text.
        EXPECT_EQ(r.id_documento, 77);
    }
}

TEST_F(NFCeOperacoesTest, TheConsultByKeyNamesTheAuthorisationOutOfTime)
{
    // Code 150 is an authorisation as well: the situation is still A, but the description becomes
    // the program's own text instead of the service's reason.
    NoServico(u"AUTORIZADA"_s, u"150"_s, u"Autorizado o uso da NF-e, autorizacao fora de prazo"_s);
    const TRetornoManager r = f->ConsultarNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.situacao, u"A"_s);
    EXPECT_EQ(r.descricaoSituacao, u"Autorizada"_s);
    EXPECT_EQ(r.protocolo, u"131260000000099"_s);
    EXPECT_EQ(r.descricaoRetorno, u"Autorizado o uso da NFCe, Autorização Fora Do Prazo"_s);
    EXPECT_EQ(
        Alvos("GET", fakes::ManagerStore::nfceConsulta),
        QStringList{u"/ManagerAPIWeb/nfce/consulta?limite=1&Campos=nprotenvio,chave,cstat,xmotivo,situacao,"
                    "envemail,email,dtCancelamento,dtAutorizacao,nnf,serie,nprotcanc,xmldestinatario&Visao="
                    "TspdNFCe&Filtro=chave="_s +
                    chave()});
    EXPECT_TRUE(LinhasFita().contains(u"      Autorizado o uso da NFCe, Autorização Fora Do Prazo"_s));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s) << "a consult stores nothing";
}

TEST_F(NFCeOperacoesTest, ResendOfACouponAuthorisedOnlyAtTheServiceStoresItWithoutSending)
{
    // The service holds the authorisation while the coupon is still in D, as when the reply to a
    // send was lost.
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado o uso"_s);
    EXPECT_TRUE(f->ReenviarNFCe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_EQ(Cupom(u"NUMERO_PROTOCOLO"_s), u"131260000000099"_s);
    // The consult alone settles the matter; a second send of an authorised key must not happen.
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceEnvia).isEmpty());
    EXPECT_TRUE(LinhasFita().contains(u"   Atualização realizada!"_s));
}

TEST_F(NFCeOperacoesTest, ResendOfAnIgnoredCouponTheServiceDoesNotKnowMarksItNotTransmitted)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'I', SITUACAO_CUPOM_IGNORADO = 'N' WHERE ID_CUPOM = 77"_s);
    EXPECT_FALSE(f->ReenviarNFCe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"B"_s);
    EXPECT_TRUE(LinhasFita().contains(u"   Documento Não encontrado. Cupom foi ANULADA"_s));
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceEnvia).isEmpty());
    // Any other coupon the service does not know is sent (a pending one first back to typing).
    Situacao(u"P"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM SET SITUACAO_CUPOM_IGNORADO = 'S' WHERE ID_CUPOM = 77"_s);
    EXPECT_TRUE(f->ReenviarNFCe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
}

TEST_F(NFCeOperacoesTest, AResolveMeetingTheStandByReturnsTheCouponToTypingWithoutADiscard)
{
    // The document must be pending at the service, otherwise the resolve is refused before its
    // request goes out.
    NoServico(u"RECEBIDA"_s, u"105"_s, u"Lote recebido"_s);
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Exception;
    s.kindOfException = u"EspdManNFCeStandByException"_s;
    s.reason = u"Manager em stand-by"_s;
    store.script(chave(), s);
    Situacao(u"P"_s);
    f->ResolverNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(f->exceptionStandBy());
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s);
    // Stand-by says nothing about the coupon itself, so it can return to typing while the
    // service's document is left alone. An ordinary refusal, tested next, does discard.
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceDescarta).isEmpty());
    EXPECT_EQ(Campos(fakes::ManagerStore::nfceResolve),
              (QList<QPair<QString, QString>>{{u"chaveNota"_s, chave()}}));
    EXPECT_TRUE(LinhasFita().contains(u"      EspdManNFCeStandByException Manager em stand-by"_s));
}

TEST_F(NFCeOperacoesTest, AResolveRefusedByTheServiceDiscardsAndOneLostInTransportKeepsThePending)
{
    NoServico(u"RECEBIDA"_s, u"105"_s, u"Lote recebido"_s);
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Exception;
    // No kind of exception is given, so this one is not taken for a stand-by and the discard
    // follows.
    s.reason = u"Falha no resolve"_s;
    store.script(chave(), s);
    Situacao(u"P"_s);
    f->ResolverNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_FALSE(f->exceptionStandBy());
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s);
    EXPECT_EQ(servico.requests("POST", fakes::ManagerStore::nfceDescarta).size(), 1);

    // Replaces the failing script with a default one, so the second half depends only on the
    // queued HTTP answer.
    store.script(chave(), {});
    exec(u"UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 77"_s);
    // Forgets the discard counted just above; otherwise the final check for no discard would fail.
    servico.clearRequests();
    // The document is known again as pending; its resolve gets no HTTP answer.
    fakes::StoredDocument d;
    d.kind = u"nfce"_s;
    d.key = chave();
    d.situation = u"RECEBIDA"_s;
    d.reason = u"Lote recebido"_s;
    store.add(cnpj(), d);
    // A 503 leaves it unknown whether the resolve took effect. The coupon therefore stays in P and
    // nothing is discarded, so it can be resolved again later.
    servico.queue("POST", fakes::ManagerStore::nfceResolve, fakes::HttpAnswer::text(u"indisponível"_s, 503));
    f->ResolverNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceDescarta).isEmpty());
}

TEST_F(NFCeOperacoesTest, ResolvingACouponTheServiceAuthorisedIsRefusedAndChangesNothing)
{
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    Situacao(u"P"_s);
    // The refusal comes back as an empty string. The resolve does not bring the coupon up to date
    // either: it stays in P, and it is the resend that stores an authorisation found at the
    // service.
    EXPECT_EQ(f->ResolverNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE), QString());
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceResolve).isEmpty());
    EXPECT_TRUE(LinhasFita().contains(
        u"   Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou "
        "Recebido podem ser resolvidos!"_s));
}

TEST_F(NFCeOperacoesTest, AnOfflineRejectionOfTheResolveClearsTheOfflineResolveFlag)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 1 WHERE ID_CUPOM = 77"_s);
    f->TratarRejeicaoManagerNFCe(u"Rejeicao: Data-Hora de Emissao atrasada"_s, 77);
    EXPECT_EQ(Cupom(u"RESOLVER_CONTINGENCIA_OFFLINE"_s), u"0"_s);
    // The first call cleared the flag, so it is set again; without this a 0 could not be told from
    // a flag wrongly cleared. Only the late emission text clears it, and a schema failure leaves
    // it at 1.
    exec(u"UPDATE KORDA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 1 WHERE ID_CUPOM = 77"_s);
    f->TratarRejeicaoManagerNFCe(u"Rejeicao: Falha no schema"_s, 77);
    EXPECT_EQ(Cupom(u"RESOLVER_CONTINGENCIA_OFFLINE"_s), u"1"_s);
}

TEST_F(NFCeOperacoesTest, TheNFeFromThePointOfSaleTakesItsOwnRoutesAndBatchSequence)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET SERIE_NFE = '2' WHERE ID_CUPOM = 77"_s);
    // Puts text in the progress box so that its being empty afterwards proves the send cleared it.
    f->RichProgresso().setPlainText(u"anterior"_s);
    // Needed although the print form was not changed: the NF-e send fetches its PDF anyway and
    // opens it, where the local NFC-e form prints it.
    servico.servePrint(u"nfe"_s, chave(), fakes::FakeDocManager::samplePdf(u"NFe 77"_s));
    EXPECT_TRUE(f->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::TeNFE));
    EXPECT_TRUE(f->RichProgresso().toPlainText().isEmpty());
    EXPECT_EQ(servico.requests("POST", "/ManagerAPIWeb/nfe/envia").size(), 1);
    EXPECT_EQ(LinhasLote(Cupom(u"TXT2"_s)).value(1), u"NumLote=1"_s);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_TRUE(LinhasFita().contains(u"      Autorizado o uso da NFe"_s));
    EXPECT_EQ(
        Alvos("GET", fakes::FakeDocManager::nfeImprime),
        QStringList{u"/ManagerAPIWeb/nfe/imprime?chavenota="_s + chave() + u"&url=1&ModoImpressao=PDF"_s});
    EXPECT_EQ(shell.opened(), QStringList{shell.tempFolder() + u'/' + chave() + u".pdf"_s});
}

TEST_F(NFCeOperacoesTest, ResendOfACouponPendingAtTheServiceResolvesItAndOneCancelledThereIsMarked)
{
    NoServico(u"RECEBIDA"_s, u"105"_s, u"Lote recebido"_s);
    Situacao(u"P"_s);
    EXPECT_TRUE(f->ReenviarNFCe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE, 1));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    // A pending document is finished by one resolve, with no new send of the same key.
    EXPECT_EQ(servico.requests("POST", fakes::ManagerStore::nfceResolve).size(), 1);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceEnvia).isEmpty());

    fakes::StoredDocument d;
    d.kind = u"nfce"_s;
    d.key = chave();
    d.situation = u"CANCELADA"_s;
    d.code = u"135"_s;
    d.reason = u"Evento registrado"_s;
    d.cancelledAt = u"17/12/2026 12:00:00"_s;
    // The same key is now cancelled at the service while the coupon here is in A from the first
    // half.
    store.add(cnpj(), d);
    EXPECT_FALSE(f->ReenviarNFCe(77, &fita, TFormaEmissao(), u"GERENTE"_s, TTipoEnvioNFCe::teNFCE, 0));
    // Four columns are joined into one value. The user is the one passed to the resend, the date
    // is the service's cancelledAt cut to the minute, and the reason is a fixed text, not the
    // service's "Evento registrado".
    EXPECT_EQ(Cupom(u"SITUACAO || '/' || CANCELAMENTO_MOTIVO || '/' || CANCELAMENTO_USER || '/' || "
                    "TO_CHAR(CANCELAMENTO_DATA, 'DD/MM/YYYY HH24:MI')"_s),
              u"C/Cancelamento da NFCe/GERENTE/17/12/2026 12:00"_s);
    EXPECT_TRUE(LinhasFita().contains(
        u"   O Cupom está CANCELADO na SEFAZ e no sistema não. Será feita a atualização "
        "da situação no sistema."_s));
}
