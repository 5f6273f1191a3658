/*
 * Tests the sending, querying, cancelling and printing of a sales coupon through the SAT service,
 * which a fake document manager plays over HTTP. TSAT reads the point of sale, the company
 * parameters and the coupon from seeded tables, builds a text of tag=value lines (TX2), stores it
 * and posts it. After a good reply it queries the coupon by id, updates its row and prints the PDF
 * through a recording shell. Other tests break one setting or one reply at a time and check the
 * message that results. The login is shared by pointer and must be set before a request and
 * cleared afterwards.
 */
#include "EdocSideFixture.h"

#include "module/fiscal_docs/U_F_SAT.h"
#include "module/fiscal_docs/U_SAT.h"
#include "platform/os/RecordingShell.h"

using namespace Qt::StringLiterals;

namespace {

// The 44 digits contain the login's tax number, the SAT series 900001 and coupon number 77, in
// line with the seeded rows.
const QString chave = u"35240516716114000172590009000010000770000001"_s;
// The database gives the column names in capitals, as the host's does.
QStringList Maiusculas(const QStringList& linhas)
{
    // Only the part before the equals sign is raised, so xMun_G06=Sao Paulo becomes XMUN_G06=Sao
    // Paulo and the value keeps its case.
    QStringList r;
    for (const QString& l : linhas) {
        const qsizetype igual = l.indexOf(u'=');
        // These lines are not column names but fixed text of the format. The prefixes INCLUIR and
        // SALVAR also cover the ITEM and PARTE forms.
        const bool fixa = l.startsWith(u"Formato=") || l.startsWith(u"IdIntegracao=") ||
                          l.startsWith(u"INCLUIR") || l.startsWith(u"SALVAR");
        r << (igual < 0 || fixa ? l : l.left(igual).toUpper() + l.mid(igual));
    }
    return r;
}

// The address of this object is handed to DefineLoginSAT, so it lives at namespace scope and
// outlasts the tests. The & in the password shows later that the cookie carries it unescaped.
const TLoginSAT login{u"16716114000172"_s, u"3"_s, u"caixa"_s, u"s&nha"_s};

// Coupon 77 of company 1 at point of sale 1 (the service at the fake), for
// customer 5 in Sao Paulo, with two items and payments of every group.
class SatTest : public EdocSideTest {
protected:
    void SetUp() override
    {
        EdocSideTest::SetUp();
        DefineLoginSAT(&login);
        // The dots must be gone from the IE_C12 tag, which is expected as 111222333444.
        exec(
            u"UPDATE KORDA_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '111.222.333.444' WHERE CODIGO_EMPRESA = 1"_s);
        // The port is the fake's, so requests reach it. The version is padded with spaces on
        // purpose and must come out trimmed as 0.07.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_PDV.PDV (SEQUENCIAL_PDV, CODIGO_EMPRESA, SAT_SERIE, SAT_PORTA, SAT_IP, "
                 "SAT_VERSAO, SAT_SIGN_AC, FORMA_IMPRESSAO) VALUES (1, 1, '900001', '%1', '127.0.0.1', "
                 "' 0.07 ', 'SGR-SAT ASSINATURA', 'P')")
                 .arg(gerenciador.port()));
        // The bar set here is the delimiter used to split the service's replies. The tax number
        // becomes the CNPJ_B11 tag.
        exec(u"INSERT INTO KORDA_PDV.PARAMETROS (CODIGO_EMPRESA, SAT_DELIMITADOR, CNPJ_SOFTWARE_HOUSE, "
             "IDENTIFICACAO_AMBIENTE_NFCE) VALUES (1, '|', '16716114000172', 1)"_s);
        exec(
            u"INSERT INTO KORDA_PDV.PARAMETRO_EMPRESA (CODIGO_EMPRESA, SAT_ID_MODELO_DOCUMENTO) VALUES (1, 59)"_s);
        // The customer's state is reached through the postal code and its city, so both rows are
        // needed for the constructor to accept a coupon with a customer.
        exec(u"INSERT INTO KORDA_PDV.CIDADE (ID_CIDADE, NOME, UF) VALUES (1, 'SAO PAULO', 'SP')"_s);
        exec(u"INSERT INTO KORDA_PDV.CEP (CEP, ID_CIDADE) VALUES ('01001000', 1)"_s);
        // The accents must be replaced in the tags, and the missing house number must become S/N.
        exec(u"INSERT INTO KORDA_PDV.CLIENTE (ID_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CEP) "
             "VALUES (5, 'JOÃO AÇÃO LTDA', 'RUA DA SÉ', NULL, 'CENTRO', '01001000')"_s);
        // The taxes of 3.456 are expected rounded to 3.46, and the change of 5 is added to the
        // cash payment.
        exec(u"INSERT INTO KORDA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, SEQUENCIAL_PDV, NUMERO_CUPOM, "
             u"SITUACAO, CPF, "
             "ID_CLIENTE, VALOR_TRIBUTOS_APROX, VALOR_TRIBUTOS, VALOR_TROCO) "
             "VALUES (77, 1, 1, 77, 'P', '12345678909', 5, 0, 3.456, 5)"_s);
        // Punctuation in NCM and CEST has to be removed, giving 22021000 and 0300700. The second
        // product has no CEST, and its item then has no such tag.
        exec(u"INSERT INTO KORDA_PDV.PRODUTO (CODIGO_PRODUTO, DESCRICAO, UNIDADE, NCM, CEST) "
             "VALUES ('P1', 'REFRIGERANTE', 'UN', '2202.10.00', '03.007.00')"_s);
        exec(u"INSERT INTO KORDA_PDV.PRODUTO (CODIGO_PRODUTO, DESCRICAO, UNIDADE, NCM) "
             "VALUES ('P2', 'SERVICO', 'UN', '99')"_s);
        // Item 2 is inserted before item 1, so the expected order proves that items are sorted by
        // SEQUENCIAL_INS. Its PIS code 03 is charged by quantity, giving quantity 1 and 0.50 per
        // unit in place of a base and a rate.
        exec(u"INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, CODIGO_PRODUTO, "
             u"CFOP, "
             "QUANTIDADE, VALOR_UNITARIO, VALOR_DESCONTO, VALOR_DESCONTO_RATEIO, VALOR_TRIBUTOS_APROX, "
             "ORIGEM, "
             "ICMS_CST, ALIQUOTA_ICMS, PIS_CST, BASE_PIS, ALIQUOTA_PIS, VALOR_PIS, COFINS_CST, BASE_COFINS, "
             "ALIQUOTA_COFINS) VALUES (902, 77, 2, 'P2', '5933', 1, 10, 0, 0, 0, 9, '900', 2, '03', 0, 0, "
             "0.5, "
             "'49', 10, 7.6)"_s);
        // The two discounts add up to 0.5 + 0.25 = 0.75, and the rate 1.65 is sent as the fraction
        // 0.0165. This item has no COFINS code, so no COFINS tags are expected for it.
        exec(u"INSERT INTO KORDA_PDV.CUPOM_ITEM (ID_CUPOM_ITEM, ID_CUPOM, SEQUENCIAL_INS, CODIGO_PRODUTO, "
             u"CFOP, "
             "QUANTIDADE, VALOR_UNITARIO, VALOR_DESCONTO, VALOR_DESCONTO_RATEIO, VALOR_TRIBUTOS_APROX, "
             "ORIGEM, "
             "ICMS_CST, ALIQUOTA_ICMS, PIS_CST, BASE_PIS, ALIQUOTA_PIS) "
             "VALUES (901, 77, 1, 'P1', '5102', 2, 4.5, 0.5, 0.25, 1.2, 0, '000', 18, '01', 9, 1.65)"_s);
        exec(
            u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, CODIGO_FORMA_PGTO_SEFAZ) VALUES (1, '01')"_s);
        exec(
            u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, CODIGO_FORMA_PGTO_SEFAZ) VALUES (3, '03')"_s);
        exec(
            u"INSERT INTO KORDA_PDV.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, CODIGO_FORMA_PGTO_SEFAZ) VALUES (5, '05')"_s);
        // Cash (with the change), typed credit, card sale, and a card sale cancelled at the terminal.
        exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
             u"VALOR, ORIGEM) "
             "VALUES (1, 77, 1, 10, NULL)"_s);
        exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
             u"VALOR, ORIGEM) "
             "VALUES (2, 77, 5, 2, 'M')"_s);
        exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
             u"VALOR, ORIGEM) "
             "VALUES (3, 77, 3, 7, 'T')"_s);
        exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
             u"VALOR, ORIGEM) "
             "VALUES (4, 77, 3, 8, 'T')"_s);
        // Receipt 3 has a sale and no cancellation, so its 7.00 is sent. Receipt 4 gets both a CRT
        // and a CNC row below, so its 8.00 must not appear.
        exec(
            u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES (1, 3, 'CRT')"_s);
        exec(
            u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES (2, 4, 'CRT')"_s);
        exec(
            u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES (3, 4, 'CNC')"_s);
        // This query stands in for the caller's parameter query, and it is already open when it is
        // passed to the sending methods.
        parametros.SetDatabase(banco.get());
        parametros.SQL.SetText(
            u"SELECT 'P' FORMA_IMPRESSAO, CAST(NULL AS VARCHAR2(10)) NFCE_IMPRESSORA FROM DUAL"_s);
        parametros.Open();
    }
    void TearDown() override
    {
        // Closed before the base class takes down the database that the query is attached to.
        parametros.Close();
        // Clears the shared pointer, so that no later test runs with this login by accident.
        DefineLoginSAT(nullptr);
        EdocSideTest::TearDown();
    }
    // Builds the reply to a query, whose fields are read by position: key first, status third,
    // date fifth, time sixth, number seventh and text last. The x marks fields the tests do not
    // depend on.
    QString consultaAutorizada() const
    {
        return chave + u"|x|06000|x|2024-05-10|14:32:11|000077|x|x|Autorizado"_s;
    }
    // Runs f and returns the text of the exception it throws. The marker for no error differs from
    // an empty text, so a call that wrongly succeeds cannot be mistaken for an exception without a
    // message.
    template <class F> QString erroDe(F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return u"<sem erro>"_s;
    }
    // Has no database until SetUp attaches one, because the connection does not exist yet when the
    // members are built.
    db::Query parametros{nullptr};
    os::RecordingShell shell;
};

// Follows one coupon through the whole path: post, query, update of the coupon row, and print.
TEST_F(SatTest, SendPostsTheEncodedTx2StoresItAndAuthorisesAndPrintsTheCoupon)
{
    gerenciador.route("POST", fakes::FakeDocManager::nfceEnvia,
                      fakes::HttpAnswer::text(u"123|"_s + chave + u"|06000|Emitido com sucesso"_s));
    gerenciador.route("GET", fakes::FakeDocManager::nfceConsulta,
                      fakes::HttpAnswer::text(consultaAutorizada()));
    // The print request is answered with an address, and the PDF is then fetched from it.
    const QString pdf = gerenciador.servePdf("/files/cupom.pdf", "%PDF-1.4 cupom");
    gerenciador.route("GET", fakes::FakeDocManager::nfceImprime, fakes::HttpAnswer::text(pdf));

    TSAT sat(77, TTipoConexao::tcDBE);
    TNFCe cfe;
    cfe.id_NFCe = 77;
    const TRetornoManager r = sat.enviarCFESat(0, cfe, parametros, nullptr);

    // The expected text covers the seeded data tag by tag. Payments come as card 7.00, typed
    // credit 2.00 and last cash, where 10 received plus 5 of change gives 15.00. Item 2 has
    // neither discount nor approximate tax, so those tags are missing for it.
    const QStringList esperado = Maiusculas({u"Formato=tx2"_s,
                                             u"IdIntegracao=77"_s,
                                             u"INCLUIR"_s,
                                             u"versaoDadosEnt_A03=0.07"_s,
                                             u"CNPJ_B11=16716114000172"_s,
                                             u"signAC_B12=SGR-SAT ASSINATURA"_s,
                                             u"numeroCaixa_B14=001"_s,
                                             u"CNPJ_C02=11222333000181"_s,
                                             u"IE_C12=111222333444"_s,
                                             u"IM_C13="_s,
                                             u"cRegTribISSQN_C15="_s,
                                             u"indRatISSQN_C16=N"_s,
                                             u"CNPJ_E02="_s,
                                             u"CPF_E03=12345678909"_s,
                                             u"XNOME_E04=JOAO ACAO LTDA"_s,
                                             u"xLgr_G02=RUA DA SE"_s,
                                             u"nro_G03=S/N"_s,
                                             u"xBairro_G05=CENTRO"_s,
                                             u"xMun_G06=Sao Paulo"_s,
                                             u"UF_G07=SP"_s,
                                             u"vCFeLei12741_W22=3.46"_s,
                                             u"INCLUIRITEM"_s,
                                             u"nItem_H02=1"_s,
                                             u"cProd_I02=P1"_s,
                                             u"xProd_I04=REFRIGERANTE"_s,
                                             u"NCM_I05=22021000"_s,
                                             u"CEST_I05C=0300700"_s,
                                             u"CFOP_I06=5102"_s,
                                             u"uCom_I07=UN"_s,
                                             u"qCom_I08=2.0000"_s,
                                             u"vUnCom_I09=4.50"_s,
                                             u"indRegra_I11=A"_s,
                                             u"vDesc_I12=0.75"_s,
                                             u"VITEM12741_M02=1.20"_s,
                                             u"Orig_N06=0"_s,
                                             u"CST_N07=00"_s,
                                             u"pICMS_N08=18.00"_s,
                                             u"CST_Q07=01"_s,
                                             u"vBC_Q08=9.00"_s,
                                             u"pPIS_Q09=0.0165"_s,
                                             u"SALVARITEM"_s,
                                             u"INCLUIRITEM"_s,
                                             u"nItem_H02=2"_s,
                                             u"cProd_I02=P2"_s,
                                             u"xProd_I04=SERVICO"_s,
                                             u"NCM_I05=99"_s,
                                             u"CFOP_I06=5933"_s,
                                             u"uCom_I07=UN"_s,
                                             u"qCom_I08=1.0000"_s,
                                             u"vUnCom_I09=10.00"_s,
                                             u"indRegra_I11=A"_s,
                                             u"Orig_N06=0"_s,
                                             u"CSOSN_N10=00"_s,
                                             u"pICMS_N08=2.00"_s,
                                             u"CST_Q07=03"_s,
                                             u"qBCProd_Q11=1"_s,
                                             u"vAliqProd_Q12=0.50"_s,
                                             u"CST_S07=49"_s,
                                             u"vBC_S08=10.00"_s,
                                             u"pCOFINS_S09=0.0760"_s,
                                             u"SALVARITEM"_s,
                                             u"INCLUIRPARTE=PAGAMENTO"_s,
                                             u"cMP_WA03=03"_s,
                                             u"vMP_WA04=7.00"_s,
                                             u"SALVARPARTE=PAGAMENTO"_s,
                                             u"INCLUIRPARTE=PAGAMENTO"_s,
                                             u"cMP_WA03=05"_s,
                                             u"vMP_WA04=2.00"_s,
                                             u"SALVARPARTE=PAGAMENTO"_s,
                                             u"INCLUIRPARTE=PAGAMENTO"_s,
                                             u"cMP_WA03=01"_s,
                                             u"vMP_WA04=15.00"_s,
                                             u"SALVARPARTE=PAGAMENTO"_s,
                                             u"SALVAR"_s});
    // NFCe is filled by the sending, and the next line dereferences it, so the test has to stop
    // here if it is still null.
    ASSERT_TRUE(cfe.NFCe);
    EXPECT_EQ(cfe.NFCe->join(u'\n'), esperado.join(u'\n'));

    const QList<fakes::HttpRequest> envios = gerenciador.requests("POST", fakes::FakeDocManager::nfceEnvia);
    ASSERT_EQ(envios.size(), 1);
    // The posted and the stored text end each line with CR LF, the last one included.
    const QString texto = esperado.join(u"\r\n"_s) + u"\r\n"_s;
    // The whole text is percent-encoded as one body, with its equals signs and line breaks, and
    // not sent as form pairs.
    EXPECT_EQ(envios[0].body, QUrl::toPercentEncoding(texto));
    EXPECT_EQ(envios[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=16716114000172&grupo=3&usuario=caixa&senha=s&nha;");
    const QList<fakes::HttpRequest> consultas =
        gerenciador.requests("GET", fakes::FakeDocManager::nfceConsulta);
    ASSERT_EQ(consultas.size(), 1);
    // The coupon is looked up by the same id that was sent as IdIntegracao, since the query does
    // not depend on the key from the reply.
    EXPECT_EQ(consultas[0].target, "/ManagerAPIWeb/nfce/consultaoffline?consulta=sat&filtro=idintegracao=77");
    const QList<fakes::HttpRequest> impressoes =
        gerenciador.requests("GET", fakes::FakeDocManager::nfceImprime);
    ASSERT_EQ(impressoes.size(), 1);
    // FORMA_IMPRESSAO P leads to Url=1 and PDF mode, in which the program prints the file itself.
    EXPECT_EQ(impressoes[0].target,
              "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + chave.toLatin1() + "&Url=1&ModoImpressao=PDF");

    // Status 06000 in the reply is translated to situation A and code 100, with a fixed
    // description instead of the service's text.
    EXPECT_EQ(r.situacao, u"A");
    EXPECT_EQ(r.codigoRetorno, u"100");
    EXPECT_EQ(r.descricaoRetorno, u"Autorizado o uso da CFe pelo SAT.");
    EXPECT_EQ(r.chaveAcesso, chave);
    EXPECT_EQ(r.numero_documento, u"000077");
    // The returned record keeps 000077 while the table holds 77. The series is that of the point
    // of sale, and the date and time are those of the query reply.
    EXPECT_EQ(
        Valor(
            u"SELECT SITUACAO || ';' || CHAVE_ACESSO || ';' || NUMERO_DOCUMENTO || ';' || SERIE_NFE || ';' "
            u"|| "
            "TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s),
        u"A;"_s + chave + u";77;900001;10/05/2024 14:32:11"_s);
    EXPECT_EQ(Valor(u"SELECT TXT2 FROM KORDA_PDV.CUPOM WHERE ID_CUPOM = 77"_s), texto);
    // The key serves as the file name in the temporary folder, which is why printing checks the
    // key first.
    EXPECT_EQ(shell.printed(), QStringList{shell.tempFolder() + u'/' + chave + u".pdf"_s});
    EXPECT_EQ(shell.printedContents(), QList<QByteArray>{"%PDF-1.4 cupom"});
}

// A CPF of zeros counts as none, and without a customer the constructor's check of the state must
// not stop the coupon. The text is generated directly, so nothing is sent.
TEST_F(SatTest, ACouponWithoutCustomerPassesWithoutAddressTags)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET CPF = '00000000000', ID_CLIENTE = NULL WHERE ID_CUPOM = 77"_s);
    TSAT sat(77, TTipoConexao::tcBDE);
    TNFCe cfe;
    cfe.id_NFCe = 77;
    sat.GerarTX2Sat(0, cfe, parametros, nullptr);
    for (const char* tag :
         {"xLgr_G02=", "nro_G03=", "xBairro_G05=", "xMun_G06=", "UF_G07=", "CPF_E03=", "XNOME_E04="})
        EXPECT_FALSE(cfe.NFCe->join(u'\n').contains(QString::fromLatin1(tag))) << tag;
    // The empty CNPJ_E02 tag stays even without a customer, unlike the tags listed above.
    EXPECT_TRUE(cfe.NFCe->contains(u"CNPJ_E02="_s));
}

TEST_F(SatTest, ConstructorChecksTheSettingsInOrder)
{
    const std::pair<QString, QString> casos[] = {
        {u"UPDATE KORDA_PDV.PDV SET SAT_PORTA = NULL"_s,
         u"Os parâmetros de comunicação do SAT não estão informados na Tela Parametros de PDV, aba SAT."_s},
        {u"UPDATE KORDA_PDV.PARAMETROS SET SAT_DELIMITADOR = NULL"_s,
         u"O delimitador de campo utilizado na leitura do arquivo de retorno não está configurado na "
         "korda_pdv.parametros campo sat_delimitador."_s},
        {u"UPDATE KORDA_PDV.PARAMETROS SET CNPJ_SOFTWARE_HOUSE = NULL"_s,
         u"O CNPJ da Software House não está parametrizado."_s},
        {u"UPDATE KORDA_PDV.PDV SET SAT_SIGN_AC = NULL"_s, u"A assinatura do SAT não está parametrizada."_s},
        {u"UPDATE KORDA_PDV.CEP SET ID_CIDADE = NULL"_s,
         u"A UF do cliente não foi informada. Por favor verifique se o CEP do cliente está cadastrado."_s},
    };
    for (const auto& [sql, mensagem] : casos) {
        // The savepoint undoes each change before the next case, so the constructor meets one
        // missing setting at a time. It relies on all statements running in one open transaction.
        exec(u"SAVEPOINT CASO"_s);
        exec(sql);
        EXPECT_EQ(erroDe([] { TSAT sat(77, TTipoConexao::tcDBE); }), mensagem);
        exec(u"ROLLBACK TO SAVEPOINT CASO"_s);
    }
    // A missing address gives the same message as a missing port, here through the constructor
    // that takes a single number.
    exec(u"UPDATE KORDA_PDV.PDV SET SAT_IP = NULL"_s);
    EXPECT_EQ(erroDe([] { TSAT sat(1.0); }), casos[0].second);
    // After these failed constructions the global pointer must still be null and not refer to a
    // half-built object.
    EXPECT_EQ(F_SAT, nullptr);
}

TEST_F(SatTest, QueryRepliesAndErrors)
{
    TSAT sat(77, TTipoConexao::tcDBE);
    // This reply is in capitals and the next one in mixed case. Both must be taken as not found,
    // so the comparison ignores case.
    gerenciador.queue("GET", fakes::FakeDocManager::nfceConsulta,
                      fakes::HttpAnswer::text(u"NENHUM REGISTRO FOI ENCONTRADO"_s));
    EXPECT_THROW(sat.ConsultarCFeSAT(), TRegistroNaoEncontrado);
    gerenciador.queue("GET", fakes::FakeDocManager::nfceConsulta,
                      fakes::HttpAnswer::text(u"Nenhum registro foi encontrado"_s));
    EXPECT_EQ(erroDe([&] { sat.ConsultarCFeSAT(); }), u"O Cupom Consultado não foi encontrado no SAT.");
    // A reply that mentions an exception is shown by its third field after a space. The one below
    // has only two fields, so the whole reply is shown instead.
    gerenciador.queue("GET", fakes::FakeDocManager::nfceConsulta,
                      fakes::HttpAnswer::text(u"1|EConvertException|Falha no SAT"_s));
    EXPECT_EQ(erroDe([&] { sat.ConsultarCFeSAT(); }), u" Falha no SAT");
    gerenciador.queue("GET", fakes::FakeDocManager::nfceConsulta,
                      fakes::HttpAnswer::text(u"EXCEPTION|curta"_s));
    EXPECT_EQ(erroDe([&] { sat.ConsultarCFeSAT(); }), u" EXCEPTION|curta");
    // Status 07000 means cancelled and gives situation C and code 101. The date comes without
    // hyphens here, unlike in the authorised reply.
    gerenciador.queue(
        "GET", fakes::FakeDocManager::nfceConsulta,
        fakes::HttpAnswer::text(chave + u"|x|07000|x|20240510|09:00:00|000077|x|x|Cancelado"_s));
    const TRetornoManager cancelado = sat.ConsultarCFeSAT();
    EXPECT_EQ(cancelado.situacao, u"C");
    EXPECT_EQ(cancelado.codigoRetorno, u"101");
    EXPECT_EQ(cancelado.descricaoRetorno, u"Cancelamento Homologado pelo SAT.");
    // The dash stands for a NULL date: a cancelled reply changes the situation but does not fill
    // in the authorisation date.
    EXPECT_EQ(Valor(u"SELECT SITUACAO || NVL(TO_CHAR(DATA_AUTORIZACAO), '-') FROM KORDA_PDV.CUPOM"_s), u"C-");
}

// The text is stored before the reply is examined, so it remains in the row after the error. The
// coupon stays at P and no query follows.
TEST_F(SatTest, ASendReplyWithoutTheDelimiterIsRefusedAfterTheTx2IsStored)
{
    gerenciador.route("POST", fakes::FakeDocManager::nfceEnvia,
                      fakes::HttpAnswer::text(u"sem delimitador"_s));
    TSAT sat(77, TTipoConexao::tcDBE);
    TNFCe cfe;
    cfe.id_NFCe = 77;
    EXPECT_EQ(
        erroDe([&] { sat.enviarCFESat(0, cfe, parametros, nullptr); }),
        u"Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\rO Delimitador de arquivo, "
        "para documentos do tipo CFE, configurado no sitema está diferente do Delimitador configurado no "
        "NeverStop, por favor verifique."_s);
    EXPECT_TRUE(
        Valor(u"SELECT TXT2 FROM KORDA_PDV.CUPOM"_s).startsWith(u"Formato=tx2\r\nIdIntegracao=77\r\n"));
    EXPECT_EQ(Valor(u"SELECT SITUACAO FROM KORDA_PDV.CUPOM"_s), u"P");
    EXPECT_TRUE(gerenciador.requests("GET", fakes::FakeDocManager::nfceConsulta).isEmpty());
}

TEST_F(SatTest, CancelSendsTheKeyAndReadsTheStatus)
{
    TSAT sat(77, TTipoConexao::tcDBE);
    // The status is the second field of a cancellation reply and the third of a query reply.
    gerenciador.queue("POST", fakes::FakeDocManager::nfceCancela,
                      fakes::HttpAnswer::text(u"9|07000|Cancelado ok"_s));
    const TRetornoManager ok = sat.CancelarCFESAT(chave, u"motivo"_s);
    EXPECT_EQ(ok.situacao, u"C");
    EXPECT_EQ(ok.descricaoRetorno, u"Cancelado ok");
    // The equals sign arrives as %3D because the whole body is encoded, as in the sending. The
    // reason passed as second argument is not part of it.
    EXPECT_EQ(gerenciador.requests()[0].body, "chavenota%3D" + chave.toLatin1());
    // Any status but the cancelled one leaves the situation empty. The description keeps
    // everything after the second delimiter, so the bar inside Prazo|vencido survives.
    gerenciador.queue("POST", fakes::FakeDocManager::nfceCancela,
                      fakes::HttpAnswer::text(u"9|07001|Prazo|vencido"_s));
    const TRetornoManager recusado = sat.CancelarCFESAT(chave, u"motivo"_s);
    EXPECT_TRUE(recusado.situacao.isEmpty());
    EXPECT_EQ(recusado.descricaoRetorno, u"\r Problema ao Cancelar CFe pelo SAT. \r07001: Prazo|vencido");
}

// The key becomes part of a file path, so a value with dots and slashes is refused before any
// request. A download that is not a PDF is neither printed nor left in the folder.
TEST_F(SatTest, PrintRefusesABadKeyAndAFileThatIsNoPdf)
{
    TSAT sat(77, TTipoConexao::tcDBE);
    EXPECT_EQ(erroDe([&] { sat.ImprimirCFE(u"../../etc/x"_s); }),
              u"A chave de acesso \"../../etc/x\" não é válida para gravar o PDF do CF-e.");
    EXPECT_TRUE(gerenciador.requests().isEmpty());

    const QString pagina = gerenciador.servePdf("/files/erro.html", "<html>erro</html>");
    gerenciador.route("GET", fakes::FakeDocManager::nfceImprime, fakes::HttpAnswer::text(pagina));
    EXPECT_EQ(erroDe([&] { sat.ImprimirCFE(chave); }),
              u"O arquivo recebido do SAT não é um PDF: "_s + pagina);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_FALSE(QFile::exists(shell.tempFolder() + u'/' + chave + u".pdf"_s));
}

TEST_F(SatTest, PrintThroughTheServiceNamesTheEncodedPrinter)
{
    // With E the service prints on the named printer, so the request has Url=0 and the printer's
    // name, and the local shell gets nothing. The name has a space and an & because both must be
    // encoded to keep the query string intact.
    exec(u"UPDATE KORDA_PDV.PDV SET FORMA_IMPRESSAO = 'E', NFCE_IMPRESSORA = 'Caixa 1&2'"_s);
    gerenciador.route("GET", fakes::FakeDocManager::nfceImprime, fakes::HttpAnswer::text(u"OK"_s));
    TSAT sat(77, TTipoConexao::tcDBE);
    EXPECT_EQ(sat.ImprimirCFE(chave), u"OK");
    ASSERT_EQ(gerenciador.requests().size(), 1);
    EXPECT_EQ(gerenciador.requests()[0].target, "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + chave.toLatin1() +
                                                    "&Url=0&ModoImpressao=impressora&Impressora=Caixa%201%262"
                                                    "&quantidade=1");
    EXPECT_TRUE(shell.printed().isEmpty());
}

// A plain test without the fixture, since replacing characters needs no database.
TEST(SatTextTest, ReplaceAndTags)
{
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(u"Ação"_s), u"Acao");
    // The capital Ñ is kept, and the ordinal signs º and ª each become a dot.
    EXPECT_EQ(TF_SAT::ReplaceCaracteres(u"Ñandu nº 1ª ÊËü"_s), u"Ñandu n. 1. EEu");
}

// Each column becomes a name=value line appended to the lines already there, until a column called
// FIM ends the reading.
TEST_F(SatTest, TagsStopAtFimAndSkipNulls)
{
    db::Query q(banco.get());
    // The single space is trimmed but still gives the empty tag IM_C13, while the NULL gives no
    // line at all. The line break and the spaces around it shrink to one space, and DEPOIS is not
    // reached because it follows FIM.
    q.SQL.SetText(
        u"SELECT ' ' \"IM_C13\", CAST(NULL AS VARCHAR2(1)) \"X_NULO\", 'linha 1' || CHR(10) || ' Ação ' "
        "\"Y_C1\", 'z' FIM, 'w' \"DEPOIS\" FROM DUAL"_s);
    q.Open();
    QStringList linhas{u"antes"_s};
    TF_SAT::GerarTags(linhas, q);
    EXPECT_EQ(linhas, (QStringList{u"antes"_s, u"IM_C13="_s, u"Y_C1=linha 1 Acao"_s}));
}

} // namespace
