/*
 * Checks how the window reads the service's status and changes its operating mode, for NFC-e and
 * for NF-e, and how a contingency spreads over the points of sale. Status replies are parsed first
 * from literal text and then fetched through the loopback service. Mode changes are judged by the
 * request sent, the mode the service then holds and the dialog shown. The two document kinds are
 * kept apart because they number the modes differently and react differently to errors.
 */
#include "NFCeOperacoesFixture.h"

#include "platform/rtl/DateTime.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

TEST_F(NFCeOperacoesTest, TheNFCeStatusReplyGivesEnvironmentServicesAndMode)
{
    struct Caso {
        const char16_t* palavra;
        int modo;
    };
    // FS and FSDA share mode 1. EPEC and SVCRS have no number of their own here and fall to 0 like
    // Normal, while the NF-e reading in the next test gives them 4 and 5.
    for (const Caso& c : {Caso{u"Normal", 0}, Caso{u"FS", 1}, Caso{u"FSDA", 1}, Caso{u"DPEC", 2},
                          Caso{u"SCAN", 3}, Caso{u"EPEC", 0}, Caso{u"SVCRS", 0}}) {
        // NORMAL= appears twice: first empty, as the mode's heading, then with the state. The
        // parser has to take the second, skip the three blanks after the equals sign and stop at
        // the line break before the statistics.
        const TStatusNFCe s =
            f->ValidarStatusNFCe(u"AMBIENTE=Produção|MODOATUAL="_s + QString::fromUtf16(c.palavra) +
                                 u"|NORMAL=|SCAN=   Desativado|NORMAL=   Em operação\r\n"
                                 "[Estatística]"_s);
        EXPECT_EQ(s.Modo, c.modo) << QString::fromUtf16(c.palavra).toStdString();
        EXPECT_EQ(s.Ambiente, u"Produção"_s);
        EXPECT_EQ(s.SitScan, u"Desativado"_s);
        EXPECT_EQ(s.SitSefaz, u"Em operação"_s);
    }
    // The same reading through a real request, this time with a bar instead of a line break before
    // the statistics.
    store.setStatus(
        u"nfce"_s,
        u"AMBIENTE=Homologação|MODOATUAL=FS|NORMAL=|SCAN=   Ativo|NORMAL=   Parado|[Estatística]"_s);
    const TStatusNFCe s = f->ConsultarStatusNFCe(&fita);
    EXPECT_EQ(s.Modo, 1);
    EXPECT_EQ(s.SitSefaz, u"Parado"_s);
    EXPECT_TRUE(LinhasFita().contains(u"   Consultando Status do Serviço..."_s));
}

TEST_F(NFCeOperacoesTest, TheNFeStatusIsReadAsTheNFeScreensReadIt)
{
    // The service's NF-e reply: four characters after each service's name.
    const QString resposta =
        u"AMBIENTE=Homologação|MODOATUAL=SVCRS|SCAN=    Desativado|NORMAL=    Em operação|"
        "[Estatística]"_s;
    const TStatusNFCe s = f->ValidarStatusNFeParametros(resposta);
    EXPECT_EQ(s.Modo, 5);
    EXPECT_EQ(s.SitScan, u"Desativado"_s);
    EXPECT_EQ(s.SitSefaz, u"Em operação"_s);
    EXPECT_EQ(f->ValidarStatusNFeParametros(u"AMBIENTE=P|MODOATUAL=EPEC|SCAN=    x|NORMAL=    y|"_s).Modo, 4);
    store.setStatus(u"nfe"_s, resposta);
    EXPECT_EQ(f->ConsultarStatusNFe(&fita).Modo, 5);
    // This call hands back the raw reply and leaves the parsing to its caller.
    EXPECT_EQ(f->ConsultarStatusNFeParametros(), resposta);
    store.setStatus(u"nfe"_s, u"EXCEPTION|EspdManNFeException|Serviço parado"_s);
    // An error reply becomes an exception here, so it cannot pass for a status with default
    // values.
    EXPECT_THROW(f->ConsultarStatusNFe(&fita), Excecao);
}

TEST_F(NFCeOperacoesTest, TheNFCeModeChangeSendsTheServicesWordAndSwallowsItsFailure)
{
    struct Caso {
        const char16_t* codigo;
        const char16_t* alvo;
    };
    // The code is translated before it is sent: 5 becomes FSDA, 9 becomes 10 and 1 goes as it is.
    // A code without a translation, such as 3, still sends the request, with an empty word.
    for (const Caso& c :
         {Caso{u"1", u"modo=1"}, Caso{u"5", u"modo=FSDA"}, Caso{u"9", u"modo=10"}, Caso{u"3", u"modo="}}) {
        // Each case must find exactly one request, its own.
        servico.clearRequests();
        f->SetarModoManagerNFCe(QString::fromUtf16(c.codigo));
        EXPECT_EQ(Alvos("GET", fakes::ManagerStore::nfceModo),
                  QStringList{u"/ManagerAPIWeb/nfce/modo?"_s + QString::fromUtf16(c.alvo)});
    }
    // Still the mode set by code 9: the empty word sent by the last case changed nothing.
    EXPECT_EQ(store.mode(u"nfce"_s), u"10"_s);
    servico.queue("GET", fakes::ManagerStore::nfceModo, fakes::HttpAnswer::text(u"fora"_s, 500));
    // Accepts any text, since only the kind of dialog matters. The failure stops at this dialog
    // and does not reach the caller as an exception.
    script.next().ofType(ui::mtError);
    f->SetarModoManagerNFCe(u"1"_s);
    // The queued 500 was used up by the call before, so this check gets a normal answer. It asks
    // the same mode route, which is why the next queued reply reaches it.
    EXPECT_TRUE(f->verificarManagerAtivoNFCe());
    // The error word is recognised in mixed case too.
    servico.queue("GET", fakes::ManagerStore::nfceModo, fakes::HttpAnswer::text(u"Exception|x|y"_s));
    EXPECT_FALSE(f->verificarManagerAtivoNFCe());
    store.setAutomaticNumbering(u"nfce"_s, true);
    // The mode is still 10 because the change to 1 failed above. Automatic numbering was turned on
    // for nfce only, so the NF-e answer below keeps 0.
    EXPECT_EQ(f->ConsultaFormaEmissaoNFCE(), u"ModoOperacao=10\r\nNumeroAutomatico=1"_s);
    EXPECT_EQ(f->ConsultaFormaEmissaoNFE(), u"ModoOperacao=NORMAL\r\nNumeroAutomatico=0"_s);
}

TEST_F(NFCeOperacoesTest, TheNFeModeChangeShowsSuccessOnlyForAReplyThatIsNoError)
{
    script.expect(u"Modo de Emissão alterado com sucesso para Contingência FS-DA\r"_s)
        .ofType(ui::mtInformation);
    f->AlterarModoNFeParametros(u"FS-DA"_s);
    // The window's name FS-DA is sent to the service without its hyphen.
    EXPECT_EQ(store.mode(u"nfe"_s), u"FSDA"_s);
    script.expect(u"Modo de Emissão alterado com sucesso para Normal"_s).ofType(ui::mtInformation);
    f->AlterarModoNFeParametros(u"Normal"_s);
    // The HTTP exchange itself succeeds; the failure is in the reply's text, and its class and
    // message are joined by a blank in the dialog.
    servico.queue("GET", fakes::ManagerStore::nfeModo,
                  fakes::HttpAnswer::text(u"EXCEPTION|EspdManNFeModoException|Modo inválido"_s));
    script.expect(u"Problemas ao alterar Modo!\rEspdManNFeModoException Modo inválido"_s).ofType(ui::mtError);
    f->AlterarModoNFeParametros(u"SVCAN"_s);
    servico.clearRequests();
    // An empty mode ends before any request, and no dialog is announced for it.
    f->AlterarModoNFeParametros(QString());
    EXPECT_TRUE(servico.requests().isEmpty());
}

TEST_F(NFCeOperacoesTest, TheReasonsFillTheBoxWithoutBlankParts)
{
    QComboBox combo;
    // The first item added to an empty box becomes the current one, so the index is 0 before the
    // load. The -1 below shows that loading clears the selection.
    combo.addItem(u"Já estava"_s);
    f->CarregarMotivosContingenciaNFCe(&combo);
    // One item from before plus two reasons: the parameter holds "Queda de energia; ;Sem internet"
    // and its blank middle part is dropped.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(1), u"Queda de energia"_s);
    EXPECT_EQ(combo.itemText(2), u"Sem internet"_s);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(NFCeOperacoesTest, AContingencyOfOnePointOfSaleSetsEveryActiveOneAndLogsEachOnlineOne)
{
    exec(u"INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA) VALUES (3, 1)"_s);
    // The inactive one: it must keep its empty columns and get no log row, although the next
    // update makes it ONLINE as well.
    exec(u"INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, ATIVO) VALUES (4, 1, 0)"_s);
    exec(u"UPDATE KORDA_PDV.PDV SET MODO_INTEGRACAO = 'ONLINE'"_s);
    const double data = rtl::EncodeDate(2026, 12, 17) + rtl::EncodeTime(11, 30, 0, 0);
    f->AtualizarTipoEmissaoPDVs(u"9"_s, TTipoConexao::tcDBE, 1, u"Sem internet"_s, data);
    EXPECT_EQ(
        Valor(
            u"SELECT LISTAGG(SEQUENCIAL_PDV || ':' || NVL(TIPO_EMISSAO, '-') || ':' || "
            "NVL(TO_CHAR(CONTINGENCIA_DATA, 'DD/MM/YYYY HH24:MI:SS'), '-') || ':' || "
            "NVL(CONTINGENCIA_MOTIVO, '-'), ',') WITHIN GROUP (ORDER BY SEQUENCIAL_PDV) FROM KORDA_PDV.PDV"_s),
        u"1:9:17/12/2026 11:30:00:Sem internet,2:9:17/12/2026 11:30:00:Sem internet,"
        "3:9:17/12/2026 11:30:00:Sem internet,4:-:-:-"_s);
    // Point of sale 2 makes the change, so its row holds the bare reason, while 1 and 3 get a text
    // naming 2 as the source. No date is passed, yet the rows carry the 11:30 start set above.
    f->InserirLogTipoEmissao(2, 9, 15, 1, u"Sem internet"_s, u"CAIXA"_s, u"O"_s, TTipoConexao::tcDBE);
    EXPECT_EQ(
        Valor(u"SELECT LISTAGG(SEQUENCIAL_PDV || '|' || MOTIVO || '|' || TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') "
              "|| '|' || TIPO_EMISSAO || '|' || USUARIO || '|' || ID_USUARIO || '|' || CONTINGENCIA_FORMA, "
              "'#') "
              "WITHIN GROUP (ORDER BY SEQUENCIAL_PDV) FROM KORDA_PDV.PDV_LOG_TIPO_EMISSAO"_s),
        u"1|Tipo Emissão Alterado pelo PDV:  2 Motivo: Sem internet|17/12/2026 11:30|9|CAIXA|15|O#"
        "2|Sem internet|17/12/2026 11:30|9|CAIXA|15|O#"
        "3|Tipo Emissão Alterado pelo PDV:  2 Motivo: Sem internet|17/12/2026 11:30|9|CAIXA|15|O"_s);
    EXPECT_EQ(Valor(u"SELECT COUNT(DISTINCT ID_PDV_LOG_TIPO_EMISSAO) FROM KORDA_PDV.PDV_LOG_TIPO_EMISSAO"_s),
              u"3"_s);
    // Back to normal: the date cleared, on the shared connection too.
    f->AtualizarTipoEmissaoPDVs(u"1"_s, TTipoConexao::tcBDE, 1, QString(), 0);
    EXPECT_EQ(Valor(u"SELECT COUNT(1) FROM KORDA_PDV.PDV WHERE ATIVO = 1 AND CONTINGENCIA_DATA IS NULL "
                    "AND TIPO_EMISSAO = '1'"_s),
              u"3"_s);
}
