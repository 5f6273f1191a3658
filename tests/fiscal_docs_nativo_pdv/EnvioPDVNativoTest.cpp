/*
 * Builds the text of coupon 77 and sends, queries and resolves it through the in-process manager,
 * checking how the service's answers turn into situations of the coupon. The text is a list of
 * KEY=value lines, which is either read straight from the TNFCe or from the coupon's TXT2 column
 * after a send. The environment label of `n` is shared state: while it is empty, building the text
 * asks the service for its status, so tests that don't want those requests fill it first.
 */
#include "NativoPDVFixture.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// Skipping empty parts drops what follows a closing line break, so last() gives the last real line
// of the batch.
QStringList LinhasLote(const QString& texto)
{
    return texto.split(u"\r\n"_s, Qt::SkipEmptyParts);
}

QStringList Comecando(const QStringList& lista, const QString& prefixo)
{
    QStringList r;
    for (const QString& l : lista)
        if (l.startsWith(prefixo))
            r << l;
    return r;
}

} // namespace

TEST_F(NativoPDVTest, TheTextOfAnAnonymousSaleAsksTheServiceForTheEnvironmentWithoutALabel)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET CPF = '00000000000', EMAIL = 'cliente@x.com' WHERE ID_CUPOM = 77"_s);
    store.setStatus(u"nfce"_s, u"AMBIENTE=Homologação|MODOATUAL=Normal|NORMAL=|SCAN=   x|NORMAL=   y|"_s);
    TNFCe nfce;
    nfce.id_NFCe = 77;
    n->montarTX2NFCe(nfce, &fita);
    ASSERT_TRUE(nfce.NFCe);
    const QStringList& lista = *nfce.NFCe;
    QStringList destinatario;
    // Only the part before '=' is searched, so an `_E` inside a value cannot count as a recipient
    // field. The single hit shows that this sale's CPF and e-mail produce none.
    for (const QString& l : lista)
        if (l.section(u'=', 0, 0).contains(u"_E"_s))
            destinatario << l;
    EXPECT_EQ(destinatario, QStringList{u"INDIEDEST_E16A=9"_s});
    // Asked for the header and again for the payments.
    EXPECT_EQ(servico.requests("GET", "/ManagerAPIWeb/nfce/status").size(), 2);
    // The order at the end matters: printer, the four e-mail lines, then SALVAR to close the
    // document.
    EXPECT_EQ(lista.mid(lista.size() - 6),
              (QStringList{u"Impressora=EPSON"_s, u"EmailDestinatario=cliente@x.com"_s,
                           u"Assunto= Você recebeu uma NFC-e!"_s,
                           u"Texto=Segue em anexo o XML e o PDF da NFC-e"_s, u"AnexaPDF=1"_s, u"SALVAR"_s}));
    // With the window's label no status is asked.
    n->lblAmbiente->setText(u"Produção"_s);
    TNFCe outra;
    outra.id_NFCe = 77;
    // A null tape is accepted, and the count of status requests stays at 2 because the label now
    // answers.
    n->montarTX2NFCe(outra, nullptr);
    EXPECT_EQ(servico.requests("GET", "/ManagerAPIWeb/nfce/status").size(), 2);
    QStringList email;
    // With `true` the wording speaks of an NF-e; the list has just the e-mail lines, without
    // printer or SALVAR.
    n->montarEmailTX2NFCe(email, nullptr, true, 77);
    EXPECT_EQ(email, (QStringList{u"EmailDestinatario=cliente@x.com"_s, u"Assunto= Você recebeu uma NF-e!"_s,
                                  u"Texto=Segue em anexo o XML e o PDF da NF-e"_s, u"AnexaPDF=1"_s}));
    n->gravarTX2Cupom(outra);
    // Split again at the line breaks, the stored text must give back exactly the lines that were
    // built.
    EXPECT_EQ(LinhasLote(Cupom(u"TXT2"_s)), *outra.NFCe);
    EXPECT_EQ(n->buscarModeloCupom(77), u"65"_s);
    EXPECT_EQ(n->buscarEmpresaCupom(77), 1);
}

TEST_F(NativoPDVTest, ACardAdministratorNamedHipercardIsBrand07)
{
    n->lblAmbiente->setText(u"Produção"_s);
    exec(u"INSERT INTO KORDA_PDV.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (40, '01027058000191')"_s);
    exec(u"INSERT INTO KORDA_PDV.CARTAO_OPERADORA (ID_CARTAO_OPERADORA, DESCRICAO, REDE, ID_ENTIDADE) "
         "VALUES (4, 'CIELO', 'CIELO', 40)"_s);
    // The network says CIELO and the administrator's name HIPERCARD. The name decides the brand,
    // which gives 07.
    exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET ID_FORMA_PAGAMENTO = 3, REDE_CARTAO = 'CIELO', "
         "NOME_ADM_CARTAO = 'HIPERCARD', PROTOCOLO_AUTORIZACAO = 'A1B2' WHERE ID_CUPOM_RECEBIMENTO = 1"_s);
    QStringList lista;
    n->montarPagamentosTX2NFCe(lista, 77);
    EXPECT_EQ(Comecando(lista, u"TBAND_YA06="_s), QStringList{u"TBAND_YA06=07"_s});
    EXPECT_EQ(lista.value(0), u"INCLUIRPARTE=YA"_s);
    EXPECT_EQ(lista.last(), u"SALVARPARTE=YA"_s);
}

TEST_F(NativoPDVTest, AnOfflineKeySentInTheNormalFormEndsWithIgnorarmodo)
{
    // Replaces the 35th character alone, the place of the emission type in an access key, where 9
    // means offline contingency. The check digit at the end is left as it was.
    const QString offline = chave().left(34) + u'9' + chave().mid(35);
    exec(u"UPDATE KORDA_PDV.CUPOM SET CHAVE_ACESSO = '"_s + offline + u"' WHERE ID_CUPOM = 77"_s);
    n->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE);
    const QStringList lote = LinhasLote(Cupom(u"TXT2"_s));
    EXPECT_EQ(lote.value(0), u"Formato=tx2"_s);
    EXPECT_EQ(lote.last(), u"ignorarmodo=true"_s);
    EXPECT_EQ(servico.requests("POST", fakes::ManagerStore::nfceEnvia).size(), 1);
}

TEST_F(NativoPDVTest, ADuplicityIsPendingAndCode150IsTheLateAuthorisation)
{
    fakes::DocumentScript s;
    // A duplicity refusal must leave the coupon pending, not back in typing, and must not discard
    // the document at the service, which may already hold it.
    s.outcome = fakes::DocumentOutcome::Reject;
    s.reason = u"Rejeição: Duplicidade de NF-e"_s;
    store.script(chave(), s);
    EXPECT_FALSE(n->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceDescarta).isEmpty());

    // An empty script takes the refusal away, so that the query below sees the state set by
    // NoServico.
    store.script(chave(), {});
    NoServico(u"AUTORIZADA"_s, u"150"_s, u"Autorizado o uso da NF-e, autorizacao fora de prazo"_s);
    const TRetornoManager r = n->ConsultarNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.situacao, u"A"_s);
    // Code 150 counts as authorised, and the service's own sentence is replaced by this fixed one,
    // which names the NFCe.
    EXPECT_EQ(r.descricaoRetorno, u"Autorizado o uso da NFCe, Autorização Fora Do Prazo"_s);
}

TEST_F(NativoPDVTest, AnIgnoredCouponTheServiceDoesNotKnowIsAnnulledNotSent)
{
    // No document is put on the service, so the resend ends with the coupon annulled (B) and
    // returns false without sending.
    exec(u"UPDATE KORDA_PDV.CUPOM SET SITUACAO = 'I', SITUACAO_CUPOM_IGNORADO = 'N' WHERE ID_CUPOM = 77"_s);
    EXPECT_FALSE(n->ReenviarNFCe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"B"_s);
    EXPECT_EQ(LinhasFita().last(), u"   Documento Não encontrado. Cupom foi ANULADA"_s);
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceEnvia).isEmpty());
}

TEST_F(NativoPDVTest, TheResolveLogsOnTheTapeOnly)
{
    // The service holds the coupon as AUTORIZADA, which is not among the situations the message
    // lists, so the resolve stops there and the coupon keeps its P.
    NoServico(u"AUTORIZADA"_s, u"100"_s, u"Autorizado"_s);
    Situacao(u"P"_s);
    EXPECT_EQ(n->ResolverNFCe(77, chave(), &fita, TTipoEnvioNFCe::teNFCE), QString());
    EXPECT_EQ(LinhasFita(),
              (QStringList{u"   "_s + QString(40, u'-'), u"   Consultando a NFCe..."_s,
                           u"   Somente os Cupons com a situação em: Processamento, Registrado, "
                           "Enviado ou Recebido podem ser resolvidos!"_s,
                           u"   "_s + QString(40, u'-')}));
    EXPECT_EQ(Cupom(u"NVL(LOG_OPERACAO_VENDA, '-')"_s), u"-"_s);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s);
}

TEST_F(NativoPDVTest, AStandByMetByTheNFeFromTheCouponLeavesTheFlagAlone)
{
    fakes::DocumentScript s;
    s.outcome = fakes::DocumentOutcome::Exception;
    s.kindOfException = u"EspdManNFCeStandByException"_s;
    s.reason = u"Manager em stand-by"_s;
    store.script(chave(), s);
    // The same exception is met twice: sent as TeNFE it reaches the tape but leaves the flag down,
    // sent as teNFCE it raises the flag.
    EXPECT_FALSE(n->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::TeNFE));
    EXPECT_TRUE(fita.toPlainText().contains(u"EspdManNFCeStandByException"_s));
    EXPECT_FALSE(n->exceptionStandBy());
    // Puts the coupon back in typing, so that the second send does not start from what the first
    // one left.
    Situacao(u"D"_s);
    EXPECT_FALSE(n->EnviarNFCe(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::teNFCE));
    EXPECT_TRUE(n->exceptionStandBy());
}
