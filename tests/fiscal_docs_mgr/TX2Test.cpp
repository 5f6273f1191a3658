/*
 * Runs the NF-e text generator against a test database and checks the TX2 lines it produces. SetUp
 * prepares note 700 with its company, recipient and payment; a test adds the rows for its case,
 * calls gera and examines the lines, the text stored in the note or the core's log. Order matters
 * as much as content, so several tests cut out a run of consecutive lines and compare it whole.
 * Other tests call helpers directly, such as the field writer, the hash and the series check.
 */
#include "GerenciadorFixture.h"
#include "TX2Auxiliares.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/core/U_eDoc_NotaTecnica.h"
#include "module/edoc_manager/core/U_eDoc_TX2.h"
#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/edoc_manager/nfe/U_eDoc_SituacaoNFe.h"
#include "module/fiscal_docs/U_F_SAT.h"
#include "module/framework/Excecao.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"

namespace {

// A transport that answers one text to every GET and records the paths.
class TransporteTX2 : public DocumentTransport {
public:
    QString resposta;
    // Keeps the paths in call order, so a test can prove that a request was made and also that one
    // was not.
    QStringList caminhos;
    void configure(const TLoginEdoc&) override {}
    void clear() override {}
    QString servidor() const override { return QStringLiteral("http://x"); }
    QString delimitador() const override { return QStringLiteral("|"); }
    QString get(const QString& caminho) override
    {
        caminhos << caminho;
        return resposta;
    }
    QString postForm(const QString&, const TCamposEdoc&) override { return {}; }
    QString postTx2(const QString&, const QStringList&, const TCamposEdoc&) override { return {}; }
    QString postTextoCodificado(const QString&, const TCamposEdoc&) override { return {}; }
};

class TX2Test : public GerenciadorTest {
protected:
    // The base SetUp has to come first, because the core and the statements below use banco. Tests
    // depend on the values set here: layout 4.00, recipient 50 in SP with a 14 digit CNPJ, and
    // note 700 in situation P with number 4321, the number behind Chave(4321).
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        nucleo = std::make_unique<EdocManagerCore>(banco.get(), std::make_unique<TEdocClienteWeb>());
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', IDENTIFICACAO_AMBIENTE_NFE = 1, "
            "VERSAO_PROCEDIMENTO = 'KORDA 1.0' WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3, CODIGO_MUNICIPIO = 3170206 "
                            "WHERE CODIGO_EMPRESA = 1"));
        exec(QStringLiteral(
            "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '98765432000110', UF = 'SP' WHERE ID_ENTIDADE = 50"));
        Nota(700, QStringLiteral("P"), 4321);
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA', FINALIDADE_EMISSAO = 1, "
            "FORMA_PGTO_SEFAZ = '01' WHERE ID_NOTA_FISCAL = 700"));
    }
    void TearDown() override
    {
        // The core holds a raw pointer to banco and must go before the base fixture is torn down.
        // The variable belongs to the whole process, so it is removed here, where a failed test
        // passes too; otherwise later tests would find it set.
        nucleo.reset();
        qunsetenv("KORDA_CSRT_EMPRESA_1");
        GerenciadorTest::TearDown();
    }
    void Item(int id, int numero, const QString& cst = QStringLiteral("000"))
    {
        // arg replaces every occurrence of the lowest marker left, so numero fills the item
        // number, the product code and the description in one go. 10 times 12.5 gives the total of
        // 125.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, "
                 "CODIGO_PRODUTO, DESCRICAO, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, "
                 "TOTAL_ITEM, ORIGEM, CST_ICMS) VALUES (%1, 700, %2, 'P%2', 'CORTE %2', 5101, 'KG', "
                 "10, 12.5, 125, 0, '%3')")
                 .arg(id)
                 .arg(numero)
                 .arg(cst));
    }
    // dias counts from today, so a negative value means the technical note is already in force.
    void Vigencia(const QString& nota, const QString& versao, int dias)
    {
        teste::vigenciaNotaTecnica(*banco, nota, versao, dias);
    }
    TNFe gera(const QString& ambiente = QStringLiteral("Produção"))
    {
        // A new generator for each call keeps a second run in the same test free of generator
        // state from the first; the core and the database are shared. Only the id goes in, and the
        // key and the lines come back.
        TGeradorTX2NFe gerador(*nucleo, {ambiente, QString()});
        TNFe nfe;
        nfe.id_nota = 700;
        gerador.gerarTX2NFe(nfe);
        return nfe;
    }
    std::unique_ptr<EdocManagerCore> nucleo;
};

TEST_F(TX2Test, EscritorDeCamposPulaNuloJuntaLinhasENuncaEscreveAChave)
{
    db::Query q(banco.get());
    q.SQL.Add(QStringLiteral(
        "SELECT NULL nulo, :BRANCO branco, :LINHAS linhas, 'VENDA' natOp_B04, 7 id_nota FROM DUAL"));
    // Oracle treats an empty string as null, so two blanks are needed to reach a value that exists
    // but is empty once trimmed. It is written as BRANCO= while the null column is left out.
    q.ParamByName(QStringLiteral("BRANCO")).SetAsString(QStringLiteral("  "));
    q.ParamByName(QStringLiteral("LINHAS")).SetAsString(QStringLiteral("a\r\n b"));
    q.Open();
    QStringList linhas;
    gerarCamposTX2(linhas, q);
    // The line break and the blank after it become a single blank. The last column, id_nota, is
    // missing because it is the query's key and not a field of the document.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("BRANCO="), QStringLiteral("LINHAS=a b"),
                                   QStringLiteral("NATOP_B04=VENDA")}));

    // With a single column, that column is also the last one, so nothing is written. The rule goes
    // by position and not by the name id_nota.
    db::Query uma(banco.get());
    uma.SQL.Add(QStringLiteral("SELECT 'x' so FROM DUAL"));
    uma.Open();
    QStringList nada;
    gerarCamposTX2(nada, uma);
    EXPECT_TRUE(nada.isEmpty());
}

TEST_F(TX2Test, PoliticaSATParaNoFimETiraAcentos)
{
    db::Query q(banco.get());
    // The column named FIM ends the output, so neither it nor the one after it is written. The
    // value loses its accents and cedilla on the way.
    q.SQL.Add(QStringLiteral("SELECT :A xNome, 'FIM' FIM, 'depois' depois FROM DUAL"));
    q.ParamByName(QStringLiteral("A")).SetAsString(QStringLiteral("AÇOUGUE SÃO JOÃO"));
    q.Open();
    QStringList linhas;
    TF_SAT::GerarTags(linhas, q);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("XNOME=ACOUGUE SAO JOAO")});
}

TEST_F(TX2Test, HashDoResponsavelTecnicoEBase64DoSHA1)
{
    // The Base64 is taken of the 20 raw digest bytes, which gives 28 characters with one padding
    // sign; encoding the 40 character hexadecimal form would give 56.
    EXPECT_EQ(hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                       QStringLiteral("41180678393592000146558900000006041028190697")),
              u"aWv6LeEM4X6u4+qBI2OYZ8grigw=");
}

TEST_F(TX2Test, SeriePessoaFisicaENumeracaoAutomatica)
{
    struct Caso {
        int serie;
        bool pf;
        bool recusa;
    };
    // Both ends of the range are included: 920 and 969 pass, while their neighbours 919 and 970 do
    // not. Series 1 passes because the issuer there is not a natural person.
    for (const Caso& c : {Caso{919, true, true}, Caso{920, true, false}, Caso{969, true, false},
                          Caso{970, true, true}, Caso{1, false, false}}) {
        SCOPED_TRACE(c.serie);
        if (c.recusa) {
            try {
                validarSeriePessoaFisica(c.serie, c.pf);
                ADD_FAILURE() << "aceitou";
            } catch (const Excecao& e) {
                EXPECT_EQ(e.mensagem(),
                          QStringLiteral("Atenção! Série %1 não permitida para emitente Pessoa Física. "
                                         "Para este tipo de emitente utilize série entre 920 e 969")
                              .arg(c.serie));
            }
        } else {
            EXPECT_NO_THROW(validarSeriePessoaFisica(c.serie, c.pf));
        }
    }
    TransporteTX2 t;
    t.resposta = QStringLiteral("ModoOperacao=Normal\r\nNumeroAutomatico=1\r\n");
    // The starting x shows that the variable gets overwritten. MDFE asks the manager, with the
    // model in lower case in the path, and gets 1; NFSE empties the variable without a request, so
    // two calls leave one path.
    QString valor = QStringLiteral("x");
    buscarNumeroAutomaticoManager(t, QStringLiteral("MDFE"), valor);
    EXPECT_EQ(valor, u"1");
    buscarNumeroAutomaticoManager(t, QStringLiteral("NFSE"), valor);
    EXPECT_EQ(valor, u"");
    EXPECT_EQ(t.caminhos, QStringList{QStringLiteral("/ManagerAPIWeb/mdfe/modo?GetConfig=1")});
}

TEST_F(TX2Test, NFeCompletaNaOrdemDosGruposEGravada)
{
    // Only item 801 receives an import declaration, with two additions. The marks further down
    // expect both additions inside that DI group and before the item is closed.
    Item(801, 1);
    Item(802, 2);
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.ITEM_NOTA_DI (ID_ITEM_NOTA_DI, ID_ITEM_NOTA, NUMERO_DI, DATA_DI, "
        "VIA_TRANSPORTE, TIPO_INTERMEDIO, CODIGO_EXPORTADOR) VALUES (810, 801, '2612345678', "
        "TO_DATE('01/12/2026', 'DD/MM/YYYY'), 1, 1, 'EXP1')"));
    exec(QStringLiteral("INSERT INTO KORDA_NFE.ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, "
                        "NUMERO_ADICAO, CODIGO_FABRICANTE) VALUES (811, 810, 1, 'FAB')"));
    exec(QStringLiteral("INSERT INTO KORDA_NFE.ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, "
                        "NUMERO_ADICAO, CODIGO_FABRICANTE) VALUES (812, 810, 2, 'FAB')"));
    // Three instalments of 100 make the original value of 300.00, and their numbers are written
    // with three digits, as in NDUP_Y08=001.
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) "
                            "VALUES (700, '%1', '2027-01-0%1', 100)")
                 .arg(i));
    exec(QStringLiteral(
             "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
             "MODELO, CHAVE_ACESSO) VALUES (820, 700, '55', '%1')")
             .arg(Chave(99)));
    exec(QStringLiteral("INSERT INTO KORDA_NFE.NOTA_FISCAL_AUTORIZA_XML (ID_NOTA_FISCAL_AUTORIZA_XML, "
                        "ID_NOTA_FISCAL, ID_ENTIDADE) VALUES (830, 700, 50)"));
    // Two addresses of the same type for the recipient must end up in one EmailDestinatario line,
    // joined by a comma.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (840, 50, 'FA', 'a@cliente.com')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (841, 50, 'FA', 'b@cliente.com')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (51, 501, 'TRANSP')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (842, 51, 'FA', 't@transp.com')"));
    // The carrier's address is found in steps: the note points to carrier 850, which points to
    // entity 51, whose address goes into EmailCCo.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
        "VALUES (850, 'TRANSP', 51)"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_TRANSPORTADORA = 850 WHERE ID_NOTA_FISCAL = 700"));

    const TNFe nfe = gera();
    const QStringList& l = nfe.NFe;
    EXPECT_EQ(nfe.chave_acesso, Chave(4321));
    ASSERT_FALSE(l.isEmpty());
    EXPECT_EQ(l.first(), u"INCLUIR");
    EXPECT_EQ(l.last(), u"SALVAR");
    EXPECT_EQ(l.at(1), u"VERSAO_A02=4.00");
    EXPECT_EQ(l.at(2), QStringLiteral("ID_A03=NFe") + Chave(4321));
    EXPECT_TRUE(l.contains(QStringLiteral("NATOP_B04=VENDA")));
    EXPECT_TRUE(l.contains(QStringLiteral("CNPJ_E02=98765432000110")));
    EXPECT_FALSE(l.contains(QStringLiteral("ID_NOTA=700")));

    // The groups in their order.
    const QStringList marcas{QStringLiteral("INCLUIRPARTE=Nref"),
                             QStringLiteral("REFNFE_BA02=") + Chave(99),
                             QStringLiteral("SALVARPARTE=Nref"),
                             QStringLiteral("INCLUIRCOBRANCA"),
                             QStringLiteral("VORIG_Y04=300.00"),
                             QStringLiteral("NDUP_Y08=001"),
                             QStringLiteral("NDUP_Y08=002"),
                             QStringLiteral("NDUP_Y08=003"),
                             QStringLiteral("INCLUIRPARTE=AUTXML"),
                             QStringLiteral("CNPJ_GA02=98765432000110"),
                             QStringLiteral("INCLUIRITEM"),
                             QStringLiteral("NITEM_H02=1"),
                             QStringLiteral("INCLUIRPARTE=DI"),
                             QStringLiteral("NDI_I19=2612345678"),
                             QStringLiteral("INCLUIRPARTE=ADI"),
                             QStringLiteral("NSEQADIC_I27=1"),
                             QStringLiteral("NSEQADIC_I27=2"),
                             QStringLiteral("SALVARPARTE=DI"),
                             QStringLiteral("SALVARITEM"),
                             QStringLiteral("NITEM_H02=2"),
                             QStringLiteral("INCLUIRPARTE=YA"),
                             QStringLiteral("TPAG_YA02=01"),
                             QStringLiteral("SALVARPARTE=YA"),
                             QStringLiteral("EmailDestinatario=a@cliente.com,b@cliente.com"),
                             QStringLiteral("EmailCCo=t@transp.com"),
                             QStringLiteral("Assunto=NOTA FISCAL ELETRÔNICA : 4321"),
                             QStringLiteral("Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica "),
                             QStringLiteral("AnexaPDF=1")};
    // The search for a mark starts after the place of the one before, so a group out of order
    // fails even if its lines exist. Other lines may stand between two marks, which lets fields be
    // added without touching the list.
    qsizetype de = 0;
    for (const QString& m : marcas) {
        const qsizetype i = l.indexOf(m, de);
        ASSERT_GE(i, 0) << m.toStdString() << "\n" << l.join(u'\n').toStdString();
        de = i + 1;
    }
    // Three instalments give four groups: one for the invoice with the original value and one for
    // each instalment.
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRCOBRANCA")), 4);
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRITEM")), 2);
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=ADI")), 2);
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 700")),
        l.join(QStringLiteral("\r\n")));
}

TEST_F(TX2Test, ChaveEmBrancoPara)
{
    // The refusal must come before the text is stored, so ARQUIVO_TX2 is still empty afterwards.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET CHAVE_ACESSO = NULL WHERE ID_NOTA_FISCAL = 700"));
    try {
        gera();
        ADD_FAILURE() << "gerou";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Atenção! A Chave de acesso não foi gerada corretamente!");
    }
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT ARQUIVO_TX2 FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 700")),
        QString());
}

TEST_F(TX2Test, EmitentePessoaFisicaComSerieForaDaFaixa)
{
    // The person type comes from the company's sales parameters and the series from the note, so
    // this covers the way from the database to the range check that an earlier test calls
    // directly.
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET TIPO_PESSOA = 'F' WHERE CODIGO_EMPRESA = 1"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SERIE = '919' WHERE ID_NOTA_FISCAL = 700"));
    try {
        gera();
        ADD_FAILURE() << "gerou";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(),
                  u"Atenção! Série 919 não permitida para emitente Pessoa Física. Para este tipo de "
                  u"emitente utilize série entre 920 e 969");
    }
}

TEST_F(TX2Test, HomologacaoCpfCst60EDrawback)
{
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2 WHERE CODIGO_EMPRESA = 1"));
    // An 11 digit number has to go out as CPF_E03 and leave no CNPJ_E02 line behind. The parameter
    // set just before makes the generator replace the recipient's name with the fixed homologation
    // text.
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '12345678901' WHERE ID_ENTIDADE = 50"));
    Item(801, 1, QStringLiteral("060"));
    // The drawback number is not in the item of the note but in the service item it points to, so
    // the link set below is needed for the detExport group.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, SEQUENCIAL_NOTA_SAIDA, "
        "NUMERO_DRAWNBACK) VALUES (860, 1, '20269999')"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_ITEM_NOTA_SERVICO = 860 WHERE ID_ITEM_NOTA = 801"));
    const QStringList l = gera(QStringLiteral("Homologação")).NFe;
    EXPECT_TRUE(
        l.contains(QStringLiteral("XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")));
    EXPECT_TRUE(l.contains(QStringLiteral("CPF_E03=12345678901")));
    EXPECT_EQ(l.filter(QStringLiteral("CNPJ_E02=")).size(), 0);
    EXPECT_TRUE(l.contains(QStringLiteral("VBCSTRET_N26=0.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("VICMSSTRET_N27=0.00")));
    const qsizetype i = l.indexOf(QStringLiteral("INCLUIRPARTE=detExport"));
    ASSERT_GE(i, 0);
    // nDraw_I51 keeps its mixed case, unlike the fields written from query columns, and has to be
    // compared as it stands.
    EXPECT_EQ(l.mid(i, 3),
              (QStringList{QStringLiteral("INCLUIRPARTE=detExport"), QStringLiteral("nDraw_I51=20269999"),
                           QStringLiteral("SALVARPARTE=detExport")}));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=detExport")), 1);
}

TEST_F(TX2Test, HashLigadoSemCSRTParaEComCSRTVaiNoCabecalho)
{
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, ID_CSRT_RESP_TECNICO = 1 "
        "WHERE CODIGO_EMPRESA = 1"));
    // In force for ten days, so the hash is required: with no code in the environment the
    // generation stops instead of producing a text without it.
    Vigencia(QStringLiteral("2020.005"), QStringLiteral("1.20"), -10);
    EXPECT_THROW(gera(), Excecao);
    // Set after the failed call. The next call finds it with the same core, so the variable is
    // looked up at generation time.
    qputenv("KORDA_CSRT_EMPRESA_1", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const QStringList l = gera().NFe;
    EXPECT_TRUE(l.contains(QStringLiteral("IDCSRT_ZD08=1")));
    EXPECT_TRUE(l.contains(QStringLiteral("HASHCSRT_ZD09=") +
                           hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"), Chave(4321))));
}

TEST_F(TX2Test, CodigoDePagamento17AntesDaNotaVoltaADigitacao)
{
    // The technical note takes effect in five days, so code 17 is still refused. The stop is an
    // AbortException and not an Excecao, with the notice left in the log; the helper also checks
    // that the NF-e went from P back to D.
    Vigencia(QStringLiteral("2020.006"), QStringLiteral("1"), 5);
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = '17' WHERE ID_NOTA_FISCAL = 700"));
    EXPECT_THROW(gera(), rtl::AbortException);
    teste::verificaCodigoPagamentoAntesDaVigencia(*banco, *nucleo, 700, QStringLiteral("Produção"));
}

TEST_F(TX2Test, IntermediadorAntesDaNotaSemCartaoPerdeALinhaENaoTemYB)
{
    // Two versions of one technical note with opposite states: 1.10 is in force, 1 is not. The
    // intermediary fields wait for version 1, so the indicator and the YB group are absent while
    // the payment group YA stays.
    Vigencia(QStringLiteral("2020.006"), QStringLiteral("1.10"), -5);
    Vigencia(QStringLiteral("2020.006"), QStringLiteral("1"), 5);
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET UTILIZA_INTERMEDIADOR = 1 WHERE ID_NOTA_FISCAL = 700"));
    const QStringList l = gera().NFe;
    EXPECT_EQ(l.filter(QStringLiteral("INDINTERMED_B25C=")).size(), 0);
    EXPECT_FALSE(l.contains(QStringLiteral("INCLUIRPARTE=YB")));
    EXPECT_TRUE(l.contains(QStringLiteral("INCLUIRPARTE=YA")));

    // Once the note is in force the line stays.
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TRUNC(SYSDATE) - 5"));
    EXPECT_TRUE(gera().NFe.contains(QStringLiteral("INDINTERMED_B25C=1")));
}

} // namespace

namespace {

TEST_F(TX2Test, NumeroDeLoteEEstadosDaNFe)
{
    TGeradorTX2NFe gerador(*nucleo, {QStringLiteral("Produção"), QString()});
    QStringList lote;
    const double primeiro = gerador.gerarNumeroLote(lote);
    const double segundo = gerador.gerarNumeroLote(lote);
    EXPECT_EQ(segundo, primeiro + 1);
    // Format f with no decimals keeps a large number from turning into exponent notation such as
    // 1e+06.
    EXPECT_EQ(lote, (QStringList{QStringLiteral("NumLote=") + QString::number(primeiro, 'f', 0),
                                 QStringLiteral("NumLote=") + QString::number(segundo, 'f', 0)}));

    setarSituacaoNFeProcessamento(banco.get(), 700);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO || '/' || USUARIO_TRANSMISSAO FROM KORDA_NFE.NOTA_FISCAL "
                                   "WHERE ID_NOTA_FISCAL = 700")),
              u"P/DEMO");
    setarSituacaoNFeDigitacao(banco.get(), 700);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 700")),
              u"D");
}

TEST_F(TX2Test, NotaDeEntradaComCategoriaSemEstornoPara)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
        "ATUALIZA_ESTOQUE_ENTRADA) VALUES (9701, 'DEVOLUCAO SEM ESTOQUE', 'N')"));
    // TIPO_DOCUMENTO 0 makes this an entry note, tied to a category that has no movement type for
    // the reversal. Generation stops and the message names the category by number and description.
    exec(
        QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0, ORIGEM = 'ES', CATEGORIA = 9701 "
                       "WHERE ID_NOTA_FISCAL = 700"));
    try {
        gera();
        ADD_FAILURE() << "gerou";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(),
                  u"Atenção! Operação não permitida! É necessário parametrizar o Tipo de Movimentação "
                  u"de Estorno(Saída) na Categoria da Nota!\rCategoria de Entrada: 9701-DEVOLUCAO SEM "
                  u"ESTOQUE");
    }
    // The last line is still the one that announces the check. The closing line is written when
    // the check passes, as the second run shows.
    ASSERT_FALSE(nucleo->log().empty());
    EXPECT_EQ(nucleo->log().back().texto, u"Validando Categoria da Nota de Entrada");

    exec(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_MOVIMENTACAO_CANCELAMENTO = 2 "
                        "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 9701"));
    EXPECT_TRUE(gera().NFe.contains(QStringLiteral("TPNF_B11=0")));
    EXPECT_EQ(nucleo->log().back().texto, u"Categoria da Nota de Entrada Validada!!");
}

TEST_F(TX2Test, DataDeVigenciaPrefereALinhaDaEmpresaEFuncoesDoCadastro)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, CODIGO_TECNICO, "
        "VERSAO, DATA_VIGENCIA) VALUES (9201, '2023.004', 1.11, TO_DATE('01/04/2024', 'DD/MM/YYYY'))"));
    // Row 9201 names no company, model or environment and serves as the general one; 9202 names
    // them and wins when they match. Company 1 in H gets 01/02/2024, while environment P or
    // company 2 falls back to 01/04/2024.
    exec(QStringLiteral(
        "INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, CODIGO_TECNICO, "
        "VERSAO, CODIGO_EMPRESA, MODELO_DOCUMENTO, AMBIENTE, DATA_VIGENCIA) VALUES (9202, '2023.004', "
        "1.11, 1, '55', 'H', TO_DATE('01/02/2024', 'DD/MM/YYYY'))"));
    const auto data = [this](double empresa, const char* ambiente, double versao) {
        return rtl::DateToStr(dataVigenciaNotaTecnica(banco.get(), QStringLiteral("2023.004"),
                                                      QStringLiteral("55"), QString::fromLatin1(ambiente),
                                                      versao, empresa));
    };
    EXPECT_EQ(data(1, "H", 1.11), u"01/02/2024");
    EXPECT_EQ(data(1, "P", 1.11), u"01/04/2024");
    EXPECT_EQ(data(2, "H", 1.11), u"01/04/2024");
    // No row has version 1.2, so the function gives null; it does not fall back to the lower 1.11.
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORDA_PDV.DATAVIGENCIANOTATECNICA('2023.004', 1, '55', 1.2, 'P') "
                                   "FROM DUAL")),
              QString());

    struct Caso {
        const char* gtin;
        const char* valido;
    };
    // The valid codes have 13, 14 and 8 digits. For 7891000315507 the first twelve digits,
    // weighted 1 and 3 in turn, add up to 73, so 7 completes 80 and an 8 in its place is refused.
    // Text that is no number gives 0, not an error.
    for (const Caso& c : {Caso{"7891000315507", "1"}, Caso{"7891000315508", "0"}, Caso{"17891000315504", "1"},
                          Caso{"96385074", "1"}, Caso{"SEM GTIN", "0"}}) {
        db::Query q(banco.get());
        q.SQL.Add(QStringLiteral("SELECT KORDA.VALIDA_GTIN(:G) FROM DUAL"));
        q.ParamByName(QStringLiteral("G")).SetAsString(QString::fromLatin1(c.gtin));
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), QString::fromLatin1(c.valido)) << c.gtin;
    }
    // Stored in capitals with a hyphen and asked for in small letters without one, so the
    // comparison has to ignore both. A plate with no vehicle gives null.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                        "PLACA_VEICULO, UF_PLACA) VALUES (9851, 'FROTA', 'QAB-1D23', 'PR')"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA('qab1d23') FROM DUAL")), u"PR");
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORDA_FRO.PKG_EQUIPAMENTO.UF_PLACA('ZZZ9999') FROM DUAL")),
              QString());
}

TEST_F(TX2Test, SemAmbienteNaTelaOPagamentoLeOStatusDoServico)
{
    ASSERT_TRUE(nucleo->abreNFe(700));
    nucleo->setarParametrosEDoc();
    servico.route(
        "GET", "/ManagerAPIWeb/nfce/status",
        fakes::HttpAnswer::text(QStringLiteral("[Status]\r\nAMBIENTE=Homologação\r\nMODOATUAL=Normal\r\n"
                                               "SCAN=OK  \r\nNORMAL=OK  \r\n[Estatística]")));
    // Limited to environment H and three days ahead, so it stops the payment code only if the
    // generator finds out that it runs in homologation.
    exec(QStringLiteral(
        "INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, CODIGO_TECNICO, "
        "VERSAO, AMBIENTE, DATA_VIGENCIA) VALUES (9301, '2020.006', 1, 'H', TRUNC(SYSDATE) + 3)"));
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = '16' WHERE ID_NOTA_FISCAL = 700"));
    // With no environment given, the generator asks the service, and the AMBIENTE line of the
    // reply decides which row applies and which word closes the notice. A single request is
    // allowed, and its path is that of nfce although the note is an NF-e.
    EXPECT_THROW(gera(QString()), rtl::AbortException);
    ASSERT_FALSE(nucleo->log().empty());
    EXPECT_TRUE(nucleo->log().back().texto.endsWith(QStringLiteral(" para o ambiente de Homologação.")));
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].target, "/ManagerAPIWeb/nfce/status");
}

TEST_F(TX2Test, PagamentoComCartaoLevaABandeira)
{
    // With no payment code in the note, the payment is derived from the order, whose collection
    // kind of type CT leads to TPAG_YA02=03.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_PEDIDO = 9401, FORMA_PGTO_SEFAZ = NULL "
                        "WHERE ID_NOTA_FISCAL = 700"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                        "VALUES (9400, 'CARTAO', 'CT')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA) "
        "VALUES (9401, 1, 9400)"));
    // Of two card sales for the same order, the one with the higher id has to count: AUT77 and the
    // code 03 for American Express are expected, not OLD.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
        "SEQUENCIAL_PEDIDO, OPERACAO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (9402, 9401, 'V', 'Visa', "
        "'OLD')"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                        "SEQUENCIAL_PEDIDO, OPERACAO, BANDEIRA, CODIGO_AUTORIZACAO) VALUES (9403, 9401, 'V', "
                        "'American Express', 'AUT77')"));
    const QStringList l = gera().NFe;
    const qsizetype i = l.indexOf(QStringLiteral("INCLUIRPARTE=YA"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(l.mid(i, 8),
              (QStringList{QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("TPAG_YA02=03"),
                           QStringLiteral("VPAG_YA03=1234.50"), QStringLiteral("TPINTEGRA_YA04A=1"),
                           QStringLiteral("TBAND_YA06=03"), QStringLiteral("CAUT_YA07=AUT77"),
                           QStringLiteral("VTROCO_YA09=0.00"), QStringLiteral("SALVARPARTE=YA")}));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=YA")), 1);
}

} // namespace

namespace {

TEST_F(TX2Test, NotaDoProdutorObservacaoDoContribuinteCreditoPresumidoEOrigemDoCombustivel)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ) VALUES ('MS', 'MATO GROSSO DO "
        "SUL', 50)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
        "SERIE, ID_NOTA_FISCAL) VALUES (9501, 1, 4321, '1', 700)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) "
                        "VALUES (9502, 9502, 'PECUARISTA', '12345678901', 'MS')"));
    // Several values change on the way out: model 6 becomes 4, series A1 becomes 0, the date
    // 15/11/2026 becomes 2611 and the missing state registration becomes ISENTO. State code 50 is
    // taken from the MS row inserted above.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
        "SEQUENCIAL_NOTA_ENTRADA, TIPO, NP_MODELO_DOCUMENTO_FISCAL, NP_NUMERO_NOTA_FISCAL_PRODUTOR, "
        "NP_SERIE, NP_ID_ENTIDADE, NP_DATA_EMISSAO) VALUES (9503, 9501, 'P', 6, '123', 'A1', 9502, "
        "TO_DATE('15/11/2026', 'DD/MM/YYYY'))"));
    // Here the access key stands in for the separate fields, so this document gives a group with
    // one line between its marks.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
                        "SEQUENCIAL_NOTA_ENTRADA, TIPO, NP_CHAVE_ACESSO) VALUES (9504, 9501, 'P', '%1')")
             .arg(Chave(77)));
    // The map number is reached from entry note 9501 through settlement 9505, and it ends up as
    // the text of the observation Precoce_MS.
    exec(QStringLiteral(
        "INSERT INTO KORDA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA) VALUES (9505, "
        "9501)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_PEC.MAPA_INCENTIVO_PRECOCE (CODIGO_EMPRESA, ID_ACERTO, NUMERO_MAPA) "
        "VALUES (1, 9505, 'MAPA-2026/17')"));
    Item(801, 1);
    Vigencia(QStringLiteral("2019.001"), QStringLiteral("1.62"), -1);
    // 3 percent of 125 is 3.75. Product 9506 has no row of its own in this test; its number links
    // the item to the fuel origins inserted below.
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_PRODUTO = 9506, CODIGO_CREDITO_PRESUMIDO = "
        "'MG000001', PERC_CREDITO_PRESUMIDO = 3, VALOR_CREDITO_PRESUMIDO = 3.75 WHERE ID_ITEM_NOTA = 801"));
    // Two rows of the same state, with 25 and 50 percent, have to stay two groups in this order
    // and not be summed.
    for (int i = 1; i <= 2; ++i)
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, "
                 "SEQUENCIAL_PRODUTO, UF_ORIGEM_PRODUTOR, PERCENTUAL_ORIGEM_UF) VALUES (%1, 9506, 'MS', %2)")
                 .arg(9510 + i)
                 .arg(i * 25));

    const QStringList l = gera().NFe;
    const QStringList produtor{QStringLiteral("INCLUIRPARTE=Nref"),
                               QStringLiteral("CUF_BA11=50"),
                               QStringLiteral("AAMM_BA12=2611"),
                               QStringLiteral("CPF_BA14=12345678901"),
                               QStringLiteral("IE_BA15=ISENTO"),
                               QStringLiteral("MOD_BA16=4"),
                               QStringLiteral("SERIE_BA17=0"),
                               QStringLiteral("NNF_BA18=123"),
                               QStringLiteral("SALVARPARTE=Nref"),
                               QStringLiteral("INCLUIRPARTE=Nref"),
                               QStringLiteral("REFNFE_BA02=") + Chave(77),
                               QStringLiteral("SALVARPARTE=Nref")};
    const qsizetype r = l.indexOf(QStringLiteral("INCLUIRPARTE=Nref"));
    ASSERT_GE(r, 0);
    // Comparing the whole run from the first Nref group proves that the two producer documents are
    // adjacent and in order.
    EXPECT_EQ(l.mid(r, produtor.size()), produtor);
    const qsizetype o = l.indexOf(QStringLiteral("XCAMPO_Z05=Precoce_MS"));
    ASSERT_GE(o, 0);
    EXPECT_EQ(l.at(o + 1), u"XTEXTO_Z06=MAPA-2026/17");
    // The observation belongs to the head of the note, so it must come before the first item
    // opens.
    EXPECT_LT(o, l.indexOf(QStringLiteral("INCLUIRITEM")));

    const qsizetype c = l.indexOf(QStringLiteral("INCLUIRPARTE=I05G"));
    ASSERT_GE(c, 0);
    EXPECT_EQ(
        l.mid(c, 5),
        (QStringList{QStringLiteral("INCLUIRPARTE=I05G"), QStringLiteral("CCREDPRESUMIDO_I05H=MG000001"),
                     QStringLiteral("PCREDPRESUMIDO_I05I=3.0000"), QStringLiteral("VCREDPRESUMIDO_I05J=3.75"),
                     QStringLiteral("SALVARPARTE=I05G")}));
    const qsizetype f = l.indexOf(QStringLiteral("INCLUIRPARTE=LA18"));
    ASSERT_GE(f, 0);
    EXPECT_EQ(l.mid(f, 11),
              (QStringList{QStringLiteral("INCLUIRPARTE=LA18"), QStringLiteral("INDIMPORT_LA19=0"),
                           QStringLiteral("CUFORIG_LA20=50"), QStringLiteral("PORIG_LA21=25.0000"),
                           QStringLiteral("SALVARPARTE=LA18"), QStringLiteral("INCLUIRPARTE=LA18"),
                           QStringLiteral("INDIMPORT_LA19=0"), QStringLiteral("CUFORIG_LA20=50"),
                           QStringLiteral("PORIG_LA21=50.0000"), QStringLiteral("SALVARPARTE=LA18"),
                           QStringLiteral("SALVARITEM")}));
}

} // namespace

namespace {

TEST_F(TX2Test, Layout310TemOsCamposDoSeuRamo)
{
    // The technical contact's CNPJ is filled in from the start: layout 3.10 must leave it out, and
    // 4.00, generated later from the same data, must write it.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '3.10', REPONSAVEL_TECNICO_CNPJ = "
                        "'11222333000144' WHERE CODIGO_EMPRESA = 1"));
    Item(801, 1, QStringLiteral("060"));
    const QStringList l = gera().NFe;
    EXPECT_EQ(l.at(1), u"VERSAO_A02=3.10");
    EXPECT_TRUE(l.contains(QStringLiteral("INDPAG_B05=0")));
    EXPECT_EQ(l.filter(QStringLiteral("VFCPST_W06A=")).size(), 0);
    EXPECT_EQ(l.filter(QStringLiteral("CNPJ_ZD02=")).size(), 0);
    EXPECT_TRUE(l.contains(QStringLiteral("VBCSTDEST_N31=0.00")));
    // One blank, trimmed to nothing: the id goes with an empty value.
    EXPECT_TRUE(l.contains(QStringLiteral("CEAN_I03=")));

    // The layout is the sole change, so the differences come from it: INDPAG_B05 goes, CNPJ_ZD02
    // appears and the missing barcode is written as SEM GTIN instead of an empty value.
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00' WHERE CODIGO_EMPRESA = 1"));
    const QStringList v4 = gera().NFe;
    EXPECT_EQ(v4.filter(QStringLiteral("INDPAG_B05=")).size(), 0);
    EXPECT_TRUE(v4.contains(QStringLiteral("CNPJ_ZD02=11222333000144")));
    EXPECT_TRUE(v4.contains(QStringLiteral("CEAN_I03=SEM GTIN")));
}

} // namespace

namespace {

TEST_F(TX2Test, CuponsEDocumentosDaEntradaSaoReferenciadosUmaVezCada)
{
    // An empty key passed here reaches the table as null, which is the state of a coupon that has
    // no access key.
    const auto devolucao = [this](int id, const char* modelo, const QString& chave, const char* serie,
                                  int numero) {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_NFE.NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL, "
                 "MODELO, CHAVE_ACESSO, SERIE, NUMERO) VALUES (%1, 700, '%2', '%3', '%4', %5)")
                 .arg(id)
                 .arg(QString::fromLatin1(modelo), chave, QString::fromLatin1(serie))
                 .arg(numero));
    };
    // Model 2D has no key and is named by its series 7, padded to 007, and its number 4455. Model
    // 65 has a key and is referenced the way an NF-e is.
    devolucao(9601, "2D", QString(), "7", 4455);
    devolucao(9602, "65", Chave(65), "1", 1);
    // An entry NF-e naming an outgoing NF-e of the company as related document.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 0 WHERE ID_NOTA_FISCAL = 700"));
    Nota(9603, QStringLiteral("A"), 555);
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL) VALUES (9604, 1, 555, 9603)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
        "SERIE, ID_NOTA_FISCAL) VALUES (9605, 1, 4321, '1', 700)"));
    // Closes the chain from entry note 9605 through outgoing note 9604 to NF-e 9603, whose key
    // Chave(555) is the one to reference.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, "
        "SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_SAIDA_RELACIONADA) VALUES (9606, 9605, 'S', 9604)"));

    const QStringList l = gera().NFe;
    const qsizetype r = l.indexOf(QStringLiteral("INCLUIRPARTE=Nref"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(l.mid(r, 11),
              (QStringList{QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("REFNFE_BA02=") + Chave(555),
                           QStringLiteral("SALVARPARTE=Nref"), QStringLiteral("INCLUIRPARTE=Nref"),
                           QStringLiteral("MOD_BA21=2D"), QStringLiteral("NECF_BA22=007"),
                           QStringLiteral("NCOO_BA23=4455"), QStringLiteral("SALVARPARTE=Nref"),
                           QStringLiteral("INCLUIRPARTE=Nref"), QStringLiteral("REFNFE_BA02=") + Chave(65),
                           QStringLiteral("SALVARPARTE=Nref")}));
    EXPECT_EQ(l.count(QStringLiteral("INCLUIRPARTE=Nref")), 3);

    // Once the outgoing NF-e is referenced as returned it is not named again.
    devolucao(9607, "55", Chave(555), "1", 555);
    // Four sources now name three documents, and the count of three groups shows that Chave(555)
    // is written once.
    const QStringList d = gera().NFe;
    EXPECT_EQ(d.count(QStringLiteral("REFNFE_BA02=") + Chave(555)), 1);
    EXPECT_EQ(d.count(QStringLiteral("INCLUIRPARTE=Nref")), 3);
}

TEST_F(TX2Test, FaturamentoEmCaixasNaInstalacaoQueOUsa)
{
    Item(801, 1);
    // With 4 per box, 10 KG become 2.5 boxes and 12.5 per KG becomes 50 per box, so the total of
    // 125 is unchanged. The taxable unit stays KG with quantity 10.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, QUANTIDADE_EMBALAGEM, "
                        "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (9701, 4, 1)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, "
        "PADRAO, CODIGO_EAN) VALUES (9702, 9701, 1, '14', '17891000315504')"));
    exec(QStringLiteral("UPDATE KORDA_NFE.ITEM_NOTA SET SEQUENCIAL_PRODUTO = 9701, EAN = '7891000315507' "
                        "WHERE ID_ITEM_NOTA = 801"));
    const QStringList unidade = gera().NFe;
    EXPECT_TRUE(unidade.contains(QStringLiteral("UCOM_I09=KG")));
    EXPECT_TRUE(unidade.contains(QStringLiteral("CEAN_I03=7891000315507")));

    // The table is emptied so that the name inserted next is the one found. The run before this
    // showed that the product data alone does not switch the item to boxes.
    exec(QStringLiteral("DELETE FROM KORDA.PARAMETERS"));
    exec(QStringLiteral("INSERT INTO KORDA.PARAMETERS (NAME) VALUES ('SORVANTA')"));
    const QStringList caixa = gera().NFe;
    for (const char* linha :
         {"CEAN_I03=17891000315504", "UCOM_I09=CX", "QCOM_I10=2.5000", "VUNCOM_I10A=50.0000000000",
          "CEANTRIB_I12=7891000315507", "UTRIB_I13=KG", "QTRIB_I14=10.0000"})
        EXPECT_TRUE(caixa.contains(QString::fromLatin1(linha))) << linha;

    // A box code that is no GTIN gives way to the item's own.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PRODUTO_EAN SET CODIGO_EAN = '17891000315505' WHERE ID_PRODUTO_EAN = 9702"));
    // The check digit would have to be 4, so the item's own 13 digit code is written even though
    // the note is billed in boxes.
    EXPECT_TRUE(gera().NFe.contains(QStringLiteral("CEAN_I03=7891000315507")));
}

} // namespace

namespace {

TEST_F(TX2Test, PlacaDaCarretaDoRomaneioMestreNoTransporteDentroDoEstado)
{
    // Puts the recipient in the issuer's state; with SP, the value from SetUp, the transport
    // fields are left out, as the end of the test shows.
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET UF = 'MG' WHERE ID_ENTIDADE = 50"));
    // The plate is stored in small letters with a hyphen and has to come out as ABC1D23, the form
    // in which the vehicle below supplies the state GO.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_CARRETA, PLACA_CARRETA2) VALUES "
        "(9801, 'abc-1d23', NULL)"));
    // This loading has a plate of its own, ZZZ9Z99, but points to master 9801 with transshipment
    // on, so the master's plate must win.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, PLACA_CARRETA, "
                        "SEQUENCIAL_ROMANEIO_MESTRE, TRANSBORDO_CARGA) VALUES (9802, 'ZZZ9Z99', 9801, 1)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO) VALUES (9803, 1, 4321, 700, 9802)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                        "PLACA_VEICULO, UF_PLACA) VALUES (9804, 'FROTA', 'ABC1D23', 'GO')"));
    const QStringList l = gera().NFe;
    EXPECT_TRUE(l.contains(QStringLiteral("PLACA_X23=ABC1D23")));
    EXPECT_TRUE(l.contains(QStringLiteral("UF_X24=GO")));

    // Another state: the transport fields stay out.
    exec(QStringLiteral("UPDATE KORDA_VEN.ENTIDADE SET UF = 'SP' WHERE ID_ENTIDADE = 50"));
    EXPECT_EQ(gera().NFe.filter(QStringLiteral("PLACA_X23=")).size(), 0);
}

} // namespace
