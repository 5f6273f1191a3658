/*
 * Writes fiscal rows to a database, has a TF_eDoc_Nativo window turn them into the TX2 texts of
 * NF-e and CT-e, and compares the resulting lines. The fixture stores note 700 with its item 801;
 * a test changes or adds rows and only then builds, because the builders are handed just an id and
 * a key and take the rest from the tables. Several tests build again after an UPDATE, so that the
 * changed value explains the difference. Beside the returned lines, tests look at what a call
 * leaves behind: the ARQUIVO_TX2 column, the window's log and the key list 33.
 */
#include "NativoFixture.h"

#include "tests/fiscal_docs_mgr/TX2Auxiliares.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_CTeTX2.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/Abort.h"

#include <QLabel>

#include <algorithm>

namespace {

// Company 1's NF-e 700 and CT-e rows ready for their texts, the window
// showing the production environment.
class TX2NativoTest : public NativoTest {
protected:
    // The base fixture comes first, then the rows, then the window, so whatever the window reads
    // while it is created is already there. The note starts with payment code 01; the tests about
    // derived payment codes clear it, which makes the builder look for a code elsewhere.
    void SetUp() override
    {
        NativoTest::SetUp();
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', IDENTIFICACAO_AMBIENTE_NFE = 1, "
            "VERSAO_PROCEDIMENTO = 'KORDA 1.0', VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 4106902 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = 'SP' WHERE ID_ENTIDADE = 50"));
        Nota(700, QStringLiteral("P"), 4321);
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA', FINALIDADE_EMISSAO = 1, "
            "FORMA_PGTO_SEFAZ = '01' WHERE ID_NOTA_FISCAL = 700"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
            "DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, ORIGEM, CST_ICMS) "
            "VALUES (801, 700, 1, 'P1', 'CORTE 1', 5101, 'KG', 10, 12.5, 125, 0, '000')"));
        tela = Tela();
        // The tests here never open the window through gerenciarNFe, so the label is filled by
        // hand. The same word is passed as the environment where a test makes a context of its
        // own.
        tela->lblAmbiente->setText(QStringLiteral("Produção"));
    }
    // The window goes before the base fixture takes down what the window works on. The variable
    // belongs to the process, not to the test object, so without the unset the value from the hash
    // test would reach the tests that run after it.
    void TearDown() override
    {
        tela.reset();
        qunsetenv("KORDA_CSRT_EMPRESA_1");
        NativoTest::TearDown();
    }

    // The key is that of number 4321, the number SetUp gives note 700. Each call builds from the
    // rows as they stand at that moment, and a refused note leaves as an exception, which the
    // tests about refusals rely on.
    TNFe NFe()
    {
        TNFe nfe;
        nfe.id_nota = 700;
        nfe.chave_acesso = Chave(4321);
        tela->montarTX2NFe(nfe);
        return nfe;
    }
    // Reads the column afresh, so it shows what was really stored and not what the builder
    // returned. Comparing with QString() holds for an empty text as well as for NULL.
    QString TX2Gravado()
    {
        return Valor(
            QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 700"));
    }
    // The sign of the days decides the case: -1 or -10 puts the start of the technical note in the
    // past, so its rules apply, while 5 puts it ahead, so they do not apply yet.
    void Vigencia(const QString& nota, const QString& versao, int dias)
    {
        teste::vigenciaNotaTecnica(*banco, nota, versao, dias);
    }
    // An empty key must reach SQL as a bare NULL, so the quotes are added to the value here and
    // not in the statement. The arg calls fill the lowest markers still open, which ties their
    // order to %1, then %2 and %3 together, then %4.
    void Devolucao(int id, const char* modelo, const QString& chave, int numero)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
                 "MODELO, CHAVE_ACESSO, SERIE, NUMERO) VALUES (%1, 700, '%2', %3, '7', %4)")
                 .arg(id)
                 .arg(QString::fromLatin1(modelo),
                      chave.isEmpty() ? QStringLiteral("NULL") : u'\'' + chave + u'\'')
                 .arg(numero));
    }
    // List 33 is where the builder notes the keys it has already referenced. A count of 0 after a
    // build means that it cleaned up after itself.
    int Lista33()
    {
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 33")).toInt();
    }

    // A CT-e of company 1 in the layout given, with its key.
    void CTe(int id, const QString& versao, const QString& chave)
    {
        // The id fills both places marked %1, so it is the document number too. The statement
        // names the key before the layout, hence the arguments in the reverse order of the
        // parameters; the layout ends up in VERSAO_MODAL, which decides how vehicles and driver
        // are written.
        exec(
            QStringLiteral(
                "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, "
                "MODELO_DOCUMENTO_FISCAL, "
                "SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, TIPO_AMBIENTE, TIPO_CTE, TIPO_SERVICO, "
                "FORMA_EMISSAO, DATA_EMISSAO, CFOP, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, "
                "TOMADOR_PAPEL, VALOR_PRESTACAO_SERVICO_TOTAL, CIDADE_INI_UF) VALUES (%1, 1, 'D', 1, '57', "
                "1, %1, '%2', '%3', 1, 0, 0, 1, TO_DATE('15/12/2026', 'DD/MM/YYYY'), 5353, "
                "'12345678000199', 'MATRIZ', 'PR', 0, 1500.5, 'PR')")
                .arg(id)
                .arg(chave, versao));
    }
    // The capacity is text here but goes into the statement without quotes, so it must be a plain
    // number. The tag check counts its digits.
    void Veiculo(int id, int idCte, const QString& placa, const QString& capacidade)
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, "
                            "CAPACIDADE_KG, UF, TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) "
                            "VALUES (%1, %2, '%3', %4, 'PR', 'P', '03')")
                 .arg(id)
                 .arg(idCte)
                 .arg(placa, capacidade));
    }
    // The key is handed in beside the id, and the expectation makes sure that building does not
    // replace it. The returned lines are those of this build, while the stored copy has to be read
    // from KORDA_FIS.CTE.
    QStringList TX2CTe(int id, const QString& chave)
    {
        TCTe cte;
        cte.id_cte = id;
        cte.chave_acesso = chave;
        tela->montarTX2CTe(cte);
        EXPECT_EQ(cte.chave_acesso, chave);
        return cte.CTe;
    }
    QStringList Log() const { return teste::textosLog(tela->nucleo()); }

    std::unique_ptr<TF_eDoc_Nativo> tela;
};

// The drawback number reaches item 801 through its link to service row 860, and must give exactly
// one detExport group. The instalment of 0 checks the opposite: a row exists, yet no billing group
// may come of it.
TEST_F(TX2NativoTest, NFeSemLinhasDeLoteSemCobrancaComDrawbackEGravada)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
        "NUMERO_DRAWNBACK) VALUES (860, 1, '20269999')"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_NOTA_SERVICO = 860 WHERE ID_ITEM_NOTA = 801"));
    // An instalment of nothing is no bill.
    exec(QStringLiteral("INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) "
                        "VALUES (700, '1', '2027-01-01', 0)"));

    const TNFe nfe = NFe();
    const QStringList& l = nfe.NFe;
    EXPECT_EQ(nfe.chave_acesso, Chave(4321));
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l.first(), u"INCLUIR");
    EXPECT_EQ(l.at(1), u"VERSAO_A02=4.00");
    EXPECT_EQ(l.last(), u"SALVAR");
    // filter looks for the text anywhere in a line, so these checks also fail if the tag turns up
    // inside another line. The exact comparison by contains is enough for a line that is a bare
    // command.
    EXPECT_TRUE(l.filter(QStringLiteral("NumLote=")).isEmpty());
    EXPECT_TRUE(l.filter(QStringLiteral("Formato=")).isEmpty());
    EXPECT_FALSE(l.contains(QStringLiteral("INCLUIRCOBRANCA")));
    EXPECT_TRUE(l.filter(QStringLiteral("ID_NOTA=")).isEmpty());
    const qsizetype i = l.indexOf(QStringLiteral("INCLUIRPARTE=detExport"));
    // indexOf gives -1 for a missing line. Stopping here keeps the slice below from starting at a
    // wrong place and reporting a misleading difference.
    ASSERT_GE(i, 0);
    EXPECT_EQ(l.mid(i, 3),
              (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20269999"),
                           QStringLiteral("SALVARPARTE=detExport")}));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=detExport")), 1);
    // The stored text is the list joined by CR LF with no break after SALVAR, so the returned
    // lines and the column can be compared whole.
    EXPECT_EQ(TX2Gravado(), l.join(QStringLiteral("\r\n")));
}

TEST_F(TX2NativoTest, ChaveReferenciadaDuasVezesSaiUmaVezEAListaFicaVazia)
{
    // The same NF-e as returned document and as producer invoice; a stale
    // key from an earlier run must not hide it.
    Devolucao(9601, "55", Chave(77), 77);
    // Two identical coupons without a key. Repeats are recognised by key alone, so neither of
    // these may swallow the other.
    Devolucao(9602, "2D", QString(), 4455);
    Devolucao(9603, "2D", QString(), 4455);
    // The second source of the same key: entry 9501 belongs to note 700, and its document row of
    // type P carries Chave(77), which the return register above already holds.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
        "SERIE, ID_NOTA_FISCAL) VALUES (9501, 1, 4321, '1', 700)"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                        "SEQUENCIAL_NOTA_ENTRADA, TIPO, NP_CHAVE_ACESSO) VALUES (9504, 9501, 'P', '%1')")
             .arg(Chave(77)));
    // This is the very key the build has to write. If the builder did not empty the list before
    // using it, the key would count as already referenced and the count below would be 0.
    InsereClausulaIn(33, rtl::Variant(Chave(77)));

    const QStringList l = NFe().NFe;
    const QString ref = QStringLiteral("REFNFE_BA02=") + Chave(77);
    EXPECT_EQ(l.count(ref), 1);
    // The fiscal-printer coupons carry no key: both stay.
    EXPECT_EQ(l.count(QStringLiteral("NCOO_BA23=4455")), 2);
    // One group for the shared key and one for each of the two coupons: 1 + 2 = 3.
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=Nref")), 3);
    EXPECT_LT(l.indexOf(ref), l.indexOf(QStringLiteral("NCOO_BA23=4455")));
    EXPECT_EQ(Lista33(), 0);

    // The same builder under the web-API manager's policy names it for each source.
    TGeradorTX2NFe gerador(tela->nucleo(), tela->contextoTX2NFe());
    TNFe nfe;
    nfe.id_nota = 700;
    gerador.gerarTX2NFe(nfe);
    EXPECT_EQ(nfe.NFe.count(ref), 1);
    // With this context the two sources no longer share a list of written keys, so the return
    // register and the producer invoice each write the reference, 1 + 1 = 2. With the window's own
    // context the same generator gave 1 just before.
    gerador.definirContexto({QStringLiteral("Produção"), QString()});
    // A key left in the list by someone else hides nothing here.
    InsereClausulaIn(33, rtl::Variant(Chave(77)));
    gerador.gerarTX2NFe(nfe);
    EXPECT_EQ(nfe.NFe.count(ref), 2);

    // A reference query failing halfway leaves the list empty too.
    exec(QStringLiteral("DROP VIEW KORDA_NFE.VW_NOTA_FISCAL_PRODUTOR2"));
    EXPECT_ANY_THROW(NFe());
    EXPECT_EQ(Lista33(), 0);
}

// Note 700 becomes an entry note whose entry row 9501 names number 111, series 1, as the invoice
// it complements. Entry row 9502 has that number and series and points to note 9603. The situation
// of 9603 then decides the form of the reference: by key when authorised, by the data of a paper
// invoice otherwise.
TEST_F(TX2NativoTest, NotaDeEntradaComplementarReferenciaAComplementadaPrimeiro)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = 700"));
    // The paper reference needs the state as a number. The supplier's UF is SP, and this row turns
    // it into the 35 expected in CUF_BA04.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('SP', 'SAO PAULO', 35)"));
    Nota(9603, QStringLiteral("A"), 111);
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
        "NOTA_ENTRADA, SERIE, DATA_EMISSAO, ID_NOTA_FISCAL) VALUES (9502, 1, 5, 111, '1', "
        "TO_DATE('15/11/2026', 'DD/MM/YYYY'), 9603)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
        "NOTA_ENTRADA, SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (9501, 1, 5, 4321, "
        "'1', 111, '1', 700)"));
    // The same NF-e registered as returned: written once, by the first source.
    Devolucao(9601, "55", Chave(111), 111);

    const QStringList autorizada = NFe().NFe;
    const qsizetype r = autorizada.indexOf(QStringLiteral("INCLUIRPARTE=Nref"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(autorizada.mid(r, 3),
              (QStringList{QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("REFNFE_BA02=") + Chave(111),
                           QStringLiteral("SALVARPARTE=Nref")}));
    // The return register holds the same key, so a single group shows that the repeat was dropped.
    // The position alone would not show which source wrote it.
    EXPECT_EQ(autorizada.count(QStringLiteral("INCLUIRPARTE=Nref")), 1);

    // Not authorised: the paper invoice of the supplier, and the return register's key after it.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 9603"));
    const QStringList papel = NFe().NFe;
    const qsizetype p = papel.indexOf(QStringLiteral("INCLUIRPARTE=Nref"));
    ASSERT_GE(p, 0);
    // Eight lines for the paper invoice, then three for the key. The issue date 15/11/2026 becomes
    // year and month, 2611, and the CNPJ is that of entity 50. The key of the return register is
    // written now because the paper reference carries no key that it could repeat.
    EXPECT_EQ(papel.mid(p, 11),
              (QStringList{QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("CUF_BA04=35"),
                           QStringLiteral("AAMM_BA05=2611"), QStringLiteral("CNPJ_BA06=98765432000110"),
                           QStringLiteral("MOD_BA07=01"), QStringLiteral("SERIE_BA08=1"),
                           QStringLiteral("NNF_BA09=111"), QStringLiteral("SALVARPARTE=Nref"),
                           QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("REFNFE_BA02=") + Chave(111),
                           QStringLiteral("SALVARPARTE=Nref")}));

    // A recipient without a CNPJ gives no paper reference.
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '12345678901' WHERE ID_ENTIDADE = 50"));
    // Eleven digits are a CPF, not the fourteen of a CNPJ. The paper group is left out without an
    // error, and the one group that remains is the return register's.
    EXPECT_EQ(NFe().NFe.count(QStringLiteral("INCLUIRPARTE=Nref")), 1);
}

// The preference row hangs on entity 50, the same entity as the employee with the username demo.
// The first build runs before that row exists and shows that a missing preference names no
// printer.
TEST_F(TX2NativoTest, ImpressoraSoQuandoAPreferenciaNaoE0Nem1)
{
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) "
                        "VALUES (1, 50, 'DEMO', 'demo')"));
    EXPECT_TRUE(NFe().NFe.filter(QStringLiteral("IMPRESSORA=")).isEmpty());
    exec(QStringLiteral(
        "INSERT INTO KORDA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, "
        "IMPRESSORA, ID_ENTIDADE) VALUES (7, 1, 'EXPEDICAO', 50)"));
    // The printer name is stored in all three rounds, so only the value of UTILIZA_IMPRESSAO_EDOC
    // can make the difference. The value inserted above is never built with, since each round
    // overwrites it first.
    for (const auto& [utiliza, nomeia] : {std::pair{0, false}, std::pair{1, false}, std::pair{2, true}}) {
        SCOPED_TRACE(utiliza);
        exec(
            QStringLiteral("UPDATE KORDA.USUARIO_PREFERENCIAS SET UTILIZA_IMPRESSAO_EDOC = %1").arg(utiliza));
        EXPECT_EQ(NFe().NFe.filter(QStringLiteral("IMPRESSORA=")),
                  nomeia ? QStringList{QStringLiteral("IMPRESSORA=EXPEDICAO")} : QStringList());
    }
}

// Series 919 lies just below 920, the lowest series the message allows for this kind of issuer.
// The empty column afterwards shows that the refusal comes before anything is stored.
TEST_F(TX2NativoTest, EmitentePessoaFisicaSerie919)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET TIPO_PESSOA = 'F' WHERE CODIGO_EMPRESA = 1"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SERIE = '919' WHERE ID_NOTA_FISCAL = 700"));
    EXPECT_EQ(teste::mensagemDaRecusa([this] { NFe(); }),
              u"Atenção! Série 919 não permitida para emitente Pessoa Física. Para este tipo de emitente "
              u"utilize série entre 920 e 969");
    EXPECT_EQ(TX2Gravado(), QString());
}

// Purpose 2 with no payment code still needs a payment group, and gets code 90 with a value of
// 0.00. The payment step is called alone, so the list holds its lines and nothing else.
TEST_F(TX2NativoTest, PagamentoDeFinalidadeDiferenteDe1SemFormaE90)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FINALIDADE_EMISSAO = 2, FORMA_PGTO_SEFAZ = NULL "
                        "WHERE ID_NOTA_FISCAL = 700"));
    QStringList l;
    tela->montarPagamentosTX2NFe(l, 700);
    EXPECT_EQ(l, (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=90"),
                              QStringLiteral("VPAG_YA03=0.00"), QStringLiteral("SALVARPARTE=YA")}));
}

// The note has no code of its own and is tied to order 9401, so the payment follows the kind of
// charge of that order. The card transaction is there from the start; what changes between the two
// calls is the type of the charge, from AV to CT, and the technical note in force.
TEST_F(TX2NativoTest, PagamentoComCartaoSoPelaEspecieCTComACredenciadora)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_PEDIDO = 9401, FORMA_PGTO_SEFAZ = NULL "
                        "WHERE ID_NOTA_FISCAL = 700"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.CREDENCIADORA_CARTAO (ID_CREDENCIADORA_CARTAO, NOME, CNPJ) "
                        "VALUES (1, 'REDE', '01.027.058/0001-91')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, "
                        "ID_CREDENCIADORA_CARTAO) VALUES (31, 'CARTAO', 'AV', 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA) "
        "VALUES (9401, 1, 31)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                        "SEQUENCIAL_PEDIDO, OPERACAO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (9402, 9401, 'V', "
                        "'Mastercard', 'AUT9')"));
    // The builder fills the list it is given, so each call starts with an empty one; reusing a
    // list could mix the lines of both calls.
    const auto pagamentos = [this] {
        QStringList l;
        tela->montarPagamentosTX2NFe(l, 700);
        return l;
    };
    // A transaction of an order paid otherwise is no card payment.
    EXPECT_EQ(pagamentos(),
              (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=99"),
                           QStringLiteral("VPAG_YA03=10.50"), QStringLiteral("SALVARPARTE=YA")}));

    exec(QStringLiteral("UPDATE KORDA_FIN.ESPECIE_COBRANCA SET TIPO = 'CT'"));
    Vigencia(QStringLiteral("2023.004"), QStringLiteral("1.11"), -1);
    // The acquirer's CNPJ is stored as 01.027.058/0001-91 and written with its digits alone,
    // 01027058000191. Mastercard becomes brand code 02, the authorisation is copied as AUT9, and
    // the receiving CNPJ is the company's own.
    EXPECT_EQ(
        pagamentos(),
        (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=03"),
                     QStringLiteral("VPAG_YA03=10.50"), QStringLiteral("TPINTEGRA_YA04A=1"),
                     QStringLiteral("CNPJ_YA05=01027058000191"), QStringLiteral("TBAND_YA06=02"),
                     QStringLiteral("CAUT_YA07=AUT9"), QStringLiteral("VTROCO_YA09=0.00"),
                     QStringLiteral("CNPJPAG_YA03C=01027058000191"),
                     QStringLiteral("CNPJRECEB_YA07A=12345678000199"), QStringLiteral("SALVARPARTE=YA")}));
}

// Two receivables of 5.25 hang on outgoing note 9604, which belongs to note 700. The first has
// charge 31, the second charge 32, fixed at type CO. If the second one decided, each round below
// would give 15.
TEST_F(TX2NativoTest, PagamentoSemCodigoPelaEspecieDoPrimeiroTitulo)
{
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = NULL WHERE ID_NOTA_FISCAL = 700"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL) VALUES (9604, 1, 4321, 700)"));
    for (int i : {1, 2}) {
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (%1, 'ESPECIE %1', '%2')")
                 .arg(30 + i)
                 .arg(i == 1 ? QStringLiteral("CH") : QStringLiteral("CO")));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "ID_ESPECIE_COBRANCA, VALOR) VALUES (%1, %2, 5.25)")
                 .arg(9700 + i)
                 .arg(30 + i));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 9604)")
                 .arg(9700 + i));
    }
    // The rounds change charge 31 alone. DP has no code of its own and gives 99. Comparing the
    // filtered list as a whole also proves that two receivables still make a single payment code
    // line.
    for (const auto& [tipo, codigo] : {std::pair{"CH", "02"}, std::pair{"AV", "01"}, std::pair{"CA", "05"},
                                       std::pair{"CO", "15"}, std::pair{"DP", "99"}}) {
        SCOPED_TRACE(tipo);
        exec(
            QStringLiteral("UPDATE KORDA_FIN.ESPECIE_COBRANCA SET TIPO = '%1' WHERE ID_ESPECIE_COBRANCA = 31")
                .arg(QString::fromLatin1(tipo)));
        QStringList l;
        tela->montarPagamentosTX2NFe(l, 700);
        EXPECT_EQ(l.filter(QStringLiteral("TPAG_YA02=")),
                  QStringList{QStringLiteral("TPAG_YA02=") + QString::fromLatin1(codigo)});
    }
}

// The rule that brings code 16 starts in 5 days, so the code is too early and the build ends in
// AbortException instead of giving a text. The helper then checks the same case on the core
// directly.
TEST_F(TX2NativoTest, Codigo16AntesDaVigenciaVoltaADigitacaoSemTexto)
{
    Vigencia(QStringLiteral("2020.006"), QStringLiteral("1"), 5);
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = '16' WHERE ID_NOTA_FISCAL = 700"));
    EXPECT_THROW(NFe(), rtl::AbortException);
    teste::verificaCodigoPagamentoAntesDaVigencia(*banco, tela->nucleo(), 700, QStringLiteral("Produção"));
}

// The hash depends on the access key and on the CSRT value taken from the environment, so both are
// fixed here. NF-e and CT-e get the same key and must therefore show the same hash, each under its
// own tag.
TEST_F(TX2NativoTest, HashDoResponsavelTecnicoNaNFeENoCTe)
{
    const QString chave = QStringLiteral("41180678393592000146558900000006041028190697");
    const QString esperado = QStringLiteral("aWv6LeEM4X6u4+qBI2OYZ8grigw=");
    qputenv("KORDA_CSRT_EMPRESA_1", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 1 "
        "WHERE CODIGO_EMPRESA = 1"));
    Vigencia(QStringLiteral("2020.005"), QStringLiteral("1.20"), -10);
    // The key is stored with the note as well as handed to the builder, so both places agree
    // whichever one is read. The NFe helper cannot be used, since it sets Chave(4321).
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = '%1' WHERE ID_NOTA_FISCAL = 700")
             .arg(chave));
    TNFe nfe;
    nfe.id_nota = 700;
    nfe.chave_acesso = chave;
    tela->montarTX2NFe(nfe);
    EXPECT_TRUE(nfe.NFe.contains(QStringLiteral("HASHCSRT_ZD09=") + esperado));

    CTe(10, QStringLiteral("4.00"), chave);
    EXPECT_TRUE(TX2CTe(10, chave).contains(QStringLiteral("hashCSRT_476=") + esperado));
}

// Layout 3.00 writes each vehicle and the driver as a free observation, while 2.00 has groups of
// their own for them. The same rows are built under both layouts, with only VERSAO_MODAL changed
// in between.
TEST_F(TX2NativoTest, CTeVeiculosEMotoristaPorLayoutSemLinhaDeEmail)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (840, 50, 'FA', 'a@cliente.com')"));
    const QString chave = QStringLiteral("41261212345678000199570010000000101000000010");
    CTe(10, QStringLiteral("3.00"), chave);
    // The sender now has an entity with an e-mail address on file. The missing e-mail line below
    // is therefore the builder's choice and not a lack of data.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET REMETENTE_ID_ENTIDADE = 50 WHERE ID_CTE = 10"));
    Veiculo(1, 10, QStringLiteral("ABC1234"), QStringLiteral("20000"));
    Veiculo(2, 10, QStringLiteral("DEF5678"), QStringLiteral("20000"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) "
                        "VALUES (1, 10, 'JOSE', '123.456.789-01')"));
    const QStringList tx2 = TX2CTe(10, chave);
    ASSERT_FALSE(tx2.isEmpty());
    EXPECT_EQ(tx2.first(), u"incluirCTe");
    EXPECT_EQ(tx2.filter(QStringLiteral("emaildestinatario"), Qt::CaseInsensitive).size(), 0);
    EXPECT_TRUE(tx2.filter(QStringLiteral("idLote=")).isEmpty());
    // Collects the line after each opening command, which names the observation. value gives an
    // empty string past the end, so an opening command without a following line would show up as a
    // difference and not break the loop.
    QStringList obs;
    for (qsizetype i = 0; i < tx2.size(); ++i)
        if (tx2.at(i) == u"incluirObsCont")
            obs << tx2.value(i + 1);
    EXPECT_EQ(obs, (QStringList{QStringLiteral("xCampo_89=PLACA"), QStringLiteral("xCampo_89=PLACA"),
                                QStringLiteral("xCampo_89=MOTORISTA")}));
    EXPECT_EQ(tx2.last(), u"salvarObsCont");
    EXPECT_EQ(Valor(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_FIS.CTE WHERE ID_CTE = 10")),
              tx2.join(QStringLiteral("\r\n")));

    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET VERSAO_MODAL = '2.00' WHERE ID_CTE = 10"));
    const QStringList v2 = TX2CTe(10, chave);
    EXPECT_EQ(v2.count(QStringLiteral("incluirveic")), 2);
    EXPECT_EQ(v2.count(QStringLiteral("incluirmoto")), 1);
    EXPECT_FALSE(v2.contains(QStringLiteral("incluirObsCont")));
    EXPECT_EQ(v2.last(), u"salvarmoto");

    // Stored again as it stands.
    TCTe cte;
    cte.id_cte = 10;
    cte.CTe = QStringList{QStringLiteral("incluirCTe"), QStringLiteral("salvarCTe")};
    // Nothing is rebuilt here: the two given lines replace the longer text that the build before
    // had stored.
    tela->gravarTX2CTe(cte);
    EXPECT_EQ(Valor(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_FIS.CTE WHERE ID_CTE = 10")),
              u"incluirCTe\r\nsalvarCTe");
}

// Two errors are planted at once, a capacity of seven digits and a reduction of 0 under CST 20.
// Both must be reported in one call, so the check does not stop at the first. The second vehicle,
// with six digits, sits exactly on the limit and is not mentioned.
TEST_F(TX2NativoTest, VerificacaoDasTagsDoCTe)
{
    const QString chave = QStringLiteral("41261212345678000199570010000000101000000010");
    // The full vehicle rows (their capacity) belong to layout 2.00.
    CTe(10, QStringLiteral("2.00"), chave);
    Veiculo(1, 10, QStringLiteral("ABC1234"), QStringLiteral("1234567"));
    Veiculo(2, 10, QStringLiteral("DEF5678"), QStringLiteral("123456"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIS.CTE SET ICMS_CST = '20', ICMS_ALIQUOTA_REDUCAO = 0, ICMS_BASE_CALCULO = 100, "
        "ICMS_ALIQUOTA = 12, ICMS_VALOR = 12 WHERE ID_CTE = 10"));
    EXPECT_FALSE(tela->validarTagsCTe(chave, 10));
    // The errors are preceded by an empty line, which is coloured red like them.
    EXPECT_EQ(Log(),
              (QStringList{QString(),
                           QStringLiteral("ERRO TAG CTe ") + chave +
                               QStringLiteral(".O campo Capacidade (KG) do Veículo ABC1234 ultrapassou 6 "
                                              "caracteres."),
                           QStringLiteral("ERRO TAG CTe ") + chave +
                               QStringLiteral(".O campo Alíquota Redução ICMS deverá ser preenchido.")}));
    for (const TLinhaLogEdoc& l : tela->nucleo().log())
        EXPECT_EQ(l.cor, QColor(Qt::red));

    // Mended: a reduction and a small vehicle pass.
    tela->nucleo().limpaLog();
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ICMS_ALIQUOTA_REDUCAO = 10 WHERE ID_CTE = 10"));
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE_VEICULO SET CAPACIDADE_KG = 123456"));
    EXPECT_TRUE(tela->validarTagsCTe(chave, 10));
    EXPECT_TRUE(tela->nucleo().log().empty());

    // Lower case passes, and so does an empty code, so a state that was not filled in is no error
    // here. A single letter and EX are refused.
    const std::pair<const char*, bool> casos[] = {{"sp", true},  {"FN", true}, {"", true},
                                                  {"PM", false}, {"S", false}, {"EX", false}};
    for (const auto& [uf, aceita] : casos)
        EXPECT_EQ(TF_eDoc_Nativo::ufValida(QString::fromLatin1(uf)), aceita) << uf;
}

} // namespace

// No stored value ends its TX2 line: a customer's e-mail holding line
// breaks (the carrier's too), a drawback number with one, an item's
// description with the separators XML 1.1 and Unicode read as line ends.
TEST_F(TX2NativoTest, QuebrasDeLinhaDosValoresNaoAbremLinhasNoTX2)
{
    // Each CR LF pair in this address must come out as one space, so that what looks like four
    // further commands stays part of the value of EmailDestinatario.
    const QString injecao =
        QStringLiteral("a@cliente.com\r\nEmailCCo=espiao@fora.example\r\nINCLUIRPARTE=AUTXML\r\n"
                       "CNPJ_GA02=11111111000111\r\nSALVARPARTE=AUTXML");
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                        "EMAIL) VALUES (840, 50, 'FA', '%1')")
             .arg(injecao));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                        "VALUES (51, 501, 'TRANSP')"));
    // Four different breaks in one address: U+2028, U+0085, form feed and vertical tab. The
    // carrier's address reaches the text as EmailCCo, by way of carrier 850 and its entity 51.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, "
                        "EMAIL) VALUES (842, 51, 'FA', 't@transp.com%1INJ=email%2x%3y%4z')")
             .arg(QChar(0x2028))
             .arg(QChar(0x85))
             .arg(QChar(u'\f'))
             .arg(QChar(u'\v')));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                        "ID_ENTIDADE) VALUES (850, 'TRANSP', 51)"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_TRANSPORTADORA = 850 WHERE ID_NOTA_FISCAL = 700"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, "
                        "SEQUENCIAL_NOTA_SAIDA, NUMERO_DRAWNBACK) VALUES (860, 1, '2026\nnDraw_I51=1')"));
    exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_NOTA_SERVICO = 860, DESCRICAO = "
                        "'CORTE%1VNF_W16=1.00%2FIM' WHERE ID_ITEM_NOTA = 801")
             .arg(QChar(0x2029))
             .arg(QChar(u'\v')));

    const QStringList l = NFe().NFe;
    const QString texto = l.join(QStringLiteral("\r\n"));
    // A lone line feed counts as well: the number stays in one line, with a space where the break
    // was. Had it split, the second line of the slice would end at 2026.
    EXPECT_EQ(
        l.mid(l.indexOf(QStringLiteral("INCLUIRPARTE=detExport")), 3),
        (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=2026 nDraw_I51=1"),
                     QStringLiteral("SALVARPARTE=detExport")}));
    EXPECT_TRUE(l.contains(QStringLiteral("XPROD_I04=CORTE VNF_W16=1.00 FIM")));
    // The e-mail lines close the text just before SALVAR, so the last six lines cover both
    // addresses. An extra line coming from a value would push the first of them out of the slice.
    EXPECT_EQ(l.mid(l.size() - 6),
              (QStringList{QStringLiteral("EmailDestinatario=a@cliente.com EmailCCo=espiao@fora.example "
                                          "INCLUIRPARTE=AUTXML CNPJ_GA02=11111111000111 SALVARPARTE=AUTXML"),
                           QStringLiteral("EmailCCo=t@transp.com INJ=email x y z"),
                           QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 4321"),
                           QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica "),
                           QStringLiteral("AnexaPDF=1"), QStringLiteral("SALVAR")}));
    // Whatever the values, each line is one of the text's.
    for (const QString& linha : l)
        EXPECT_FALSE(std::any_of(linha.cbegin(), linha.cend(), [](QChar c) {
            return c.unicode() < 0x20 || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85);
        })) << linha.toStdString();
    // n lines joined by CR LF hold n - 1 line feeds. One more would mean that a line carries a
    // break of its own.
    EXPECT_EQ(texto.count(u'\n'), l.size() - 1);
    EXPECT_EQ(TX2Gravado(), texto);
}

// The header's fields the schema asks for even when the note keeps none of
// its own: the state, eight-digit code and check digit its key carries, and
// an exemption total of 0.
TEST_F(TX2NativoTest, CamposDaChaveEDesoneracaoZeroQuandoANotaNaoOsGuarda)
{
    // An access key starts with the state code and ends with an eight-digit code and a check
    // digit. A key that starts with 41 and ends in 000000010 thus gives 41, 00000001 and 0.
    const QStringList l = NFe().NFe;
    // Each expected line is searched by its tag, up to the equals sign, and must be the only hit.
    // That catches a wrong value and also a field written twice.
    for (const QString& linha : {QStringLiteral("CUF_B02=41"), QStringLiteral("CNF_B03=00000001"),
                                 QStringLiteral("CDV_B23=0"), QStringLiteral("VICMSDESON_W04A=0")})
        EXPECT_EQ(l.filter(linha.left(linha.indexOf(u'=') + 1)), QStringList{linha});
    // The note's own values now win over those in the key, and 3.5 is written with two decimals as
    // 3.50. The state is not set here, so it is not compared again.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET SENHA_CHAVE_ACESSO = '12345678', DV_CHAVE_ACESSO = 5, "
        "VALOR_DESONERACAO_ICMS = 3.5 WHERE ID_NOTA_FISCAL = 700"));
    const QStringList proprios = NFe().NFe;
    for (const QString& linha : {QStringLiteral("CNF_B03=12345678"), QStringLiteral("CDV_B23=5"),
                                 QStringLiteral("VICMSDESON_W04A=3.50")})
        EXPECT_EQ(proprios.filter(linha.left(linha.indexOf(u'=') + 1)), QStringList{linha});
}
