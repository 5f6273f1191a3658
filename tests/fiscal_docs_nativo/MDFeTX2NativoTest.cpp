/*
 * Builds the TX2 text of an MDF-e manifest from its database rows and checks both the lines
 * produced and the copy stored in ARQUIVO_TX2. The fixture inserts a manifest and its documents,
 * Montar runs the builder, and Grupo cuts one group out of the result. TextoGuardado then shows
 * whether anything was stored, which must happen only after a complete build. Several tests keep
 * one builder for many builds, because it has to read the window's environment label, the
 * company's settings and the rows afresh each time.
 */
#include "NativoFixture.h"

#include "module/edoc_manager/native/U_eDoc_Nativo_MDFeTX2.h"
#include "module/framework/Excecao.h"
#include "tests/fiscal_docs_mdfe/MDFeDocumentoSql.h"

#include <QLabel>

#include <stdexcept>

namespace {

// A manifest of company 1 (state PR) as the in-process manager sends it to
// its MDF-e component, with two unloading cities.
class MDFeTX2NativoTest : public NativoTest {
protected:
    void SetUp() override
    {
        NativoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (1, 'CURITIBA', 'PR', 4106902)"));
        // The ids run against the municipal codes: city 2 has 3550308, below city 1's 4106902.
        // Sorting by id and sorting by code therefore give different results.
        exec(QStringLiteral("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                            "VALUES (2, 'SAO PAULO', 'SP', 3550308)"));
    }
    void TearDown() override
    {
        // The variable belongs to the process, not to the test, so left in place it would give the
        // next test a configured CSRT.
        qunsetenv("KORDA_CSRT_EMPRESA_1");
        NativoTest::TearDown();
    }

    // The key of the authority's own CSRT example: state 41, model 58.
    static QString ChaveManifesto() { return QStringLiteral("41180678393592000146558900000006041028190697"); }

    // An empty key is stored as NULL, for the case of a manifest whose key was never generated.
    // The row states 0 CT-e and 2 NF-e by itself, whatever documents a test adds.
    void Manifesto(int id, const QString& chave = ChaveManifesto())
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE, SITUACAO_FECHAMENTO, "
                 "MODELO_CODIGO_DOCUMENTO, SERIE, NUMERO_MDFE, CHAVE_ACESSO, CHAVE_ACESSO_DIGITO, "
                 "TIPO_AMBIENTE, TIPO_EMITENTE, DATA_EMISSAO, UF_CARREGAMENTO_INICIAL, "
                 "UF_DESCARREGAMENTO_FINAL, EMITENTE_CNPJ, EMITENTE_UF, EMITENTE_UF_CODIGO_IBGE, "
                 "TOTAL_QUANTIDADE_CTE, TOTAL_QUANTIDADE_NFE, TOTAL_PESO_BRUTO_CARGA, USUARIO_CRIACAO) "
                 "VALUES (%1, 1, 'D', 'F', '58', 890, 604, %2, 7, 2, 2, "
                 "TO_DATE('16/12/2026 10:00:00', 'DD/MM/YYYY HH24:MI:SS'), 'PR', 'SP', '78393592000146', "
                 "'PR', 41, 0, 2, 12.5, 'DEMO')")
                 .arg(id)
                 .arg(chave.isEmpty() ? QStringLiteral("NULL") : u'\'' + chave + u'\''));
    }
    void Documento(int id, int idMdfe, int tipo, int cidade, const QString& chave)
    {
        exec(teste::documentoMDFe(id, idMdfe, tipo, cidade, chave));
    }
    QString TextoGuardado(int id)
    {
        // NVL turns a missing text into 'nada', so "nothing stored" is compared as a plain value.
        return Valor(
            QStringLiteral("SELECT NVL(TO_CHAR(ARQUIVO_TX2), 'nada') FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                .arg(id));
    }
    static QStringList Montar(TMontadorTX2MDFeNativo& montador, int id, double lote = 1)
    {
        // A new TMDFe with only its id set, so no lines from an earlier build can be mistaken for
        // this one's.
        TMDFe m;
        m.id_mdfe = id;
        montador.montarTX2MDFe(m, lote);
        return m.MDFe;
    }
    // The message the build stops with; empty when it builds.
    static QString Recusa(TMontadorTX2MDFeNativo& montador, int id)
    {
        // Only an Excecao counts as a refusal; any other exception passes through and fails the
        // test instead of looking like a message.
        try {
            Montar(montador, id);
        } catch (const Excecao& e) {
            return e.mensagem();
        }
        return QString();
    }
    // The fields of the first group that opens with `abre`.
    static QStringList Grupo(const QStringList& tx2, const QString& abre, const QString& fecha)
    {
        const qsizetype inicio = tx2.indexOf(abre);
        const qsizetype fim = inicio < 0 ? -1 : tx2.indexOf(fecha, inicio);
        return fim < 0 ? QStringList() : tx2.mid(inicio + 1, fim - inicio - 1);
    }
};

TEST_F(MDFeTX2NativoTest, LoteComMunicipiosEDocumentosGuardadoNoManifesto)
{
    Manifesto(9);
    // The first city (by its code) holds a CT-e and an NF-e, the NF-e listed first; the second an NF-e.
    Documento(1, 9, 3, 2, Chave(11));
    // Type 1 is written as a CT-e and type 3 as an NF-e, as the groups checked below show.
    Documento(2, 9, 1, 2, QStringLiteral("41261212345678000199570010000000311000000010"));
    Documento(3, 9, 3, 1, Chave(12));
    auto tela = Tela();
    TMDFe mdfe;
    mdfe.id_mdfe = 9;
    // Through the window, as its send will build it.
    tela->montarTX2MDFe(mdfe, 315);
    const QStringList& tx2 = mdfe.MDFe;

    ASSERT_GE(tx2.size(), 4);
    EXPECT_EQ(tx2.mid(0, 4), (QStringList{QStringLiteral("incluirenviMDFe"), QStringLiteral("idLote=315"),
                                          QStringLiteral("versao=3.00"), QStringLiteral("versao_2=3.00")}));
    // Only the id was set by the test, so the build filled in the key from the manifest's row.
    EXPECT_EQ(mdfe.chave_acesso, ChaveManifesto());
    EXPECT_TRUE(tx2.contains(QStringLiteral("qCarga_75=12.5001")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("qNFe_71=2")));
    // The row gives 0 CT-e, so no such line is written even though a CT-e is listed: the totals
    // follow the row, not the documents.
    EXPECT_TRUE(tx2.filter(QStringLiteral("QCTE_69")).isEmpty());
    // The hash switch is off: neither the CSRT id nor its hash.
    EXPECT_TRUE(tx2.filter(QStringLiteral("CSRT")).isEmpty());
    const qsizetype inicio = tx2.indexOf(QStringLiteral("incluirinfMunDescarga"));
    ASSERT_GE(inicio, 0);
    // Sixteen lines from the first city's opening. 3550308 comes before 4106902, and within the
    // first city the CT-e is written ahead of the NF-e although its document was inserted later.
    // The line that closes the second city is checked just below.
    EXPECT_EQ(tx2.mid(inicio, 16),
              (QStringList{QStringLiteral("incluirinfMunDescarga"), QStringLiteral("cMunDescarga_46=3550308"),
                           QStringLiteral("xMunDescarga_47=SAO PAULO"), QStringLiteral("incluirinfCTe"),
                           QStringLiteral("chCTe_49=41261212345678000199570010000000311000000010"),
                           QStringLiteral("salvarinfCTe"), QStringLiteral("incluirinfNFe"),
                           QStringLiteral("chNFe_58=") + Chave(11), QStringLiteral("salvarinfNFe"),
                           QStringLiteral("salvarinfMunDescarga"), QStringLiteral("incluirinfMunDescarga"),
                           QStringLiteral("cMunDescarga_46=4106902"),
                           QStringLiteral("xMunDescarga_47=CURITIBA"), QStringLiteral("incluirinfNFe"),
                           QStringLiteral("chNFe_58=") + Chave(12), QStringLiteral("salvarinfNFe")}));
    EXPECT_EQ(tx2.value(inicio + 16), QStringLiteral("salvarinfMunDescarga"));
    // Stored as built: the send's "Formato=tx2" line is not part of it.
    EXPECT_EQ(TextoGuardado(9), tx2.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(TextoGuardado(9).startsWith(QStringLiteral("incluirenviMDFe\r\nidLote=315\r\n")));
}

TEST_F(MDFeTX2NativoTest, NotasDatadasPeloAmbienteQueAJanelaMostraAgora)
{
    Manifesto(9);
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
        "VALUES (70, 700, 'PAGADOR', '11222333000144', 'J')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_FRETE (ID_MDFE_PAGAMENTO_FRETE, ID_MDFE, "
        "ID_RESPONSAVEL_PAGAMENTO, VALOR_CONTRATO, TIPO_PAGAMENTO, CHAVE_PIX, CODIGO_BANCO, AGENCIA, "
        "DIGITO_AGENCIA, CNPJ_EPEF) VALUES (1, 9, 70, 3000, 0, 'pix@frete', '341', '1234', '5', "
        "'44555666000177')"));
    // Note 2021.001 in force since yesterday, in homologation only.
    exec(QStringLiteral(
        "INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, CODIGO_TECNICO, VERSAO, "
        "AMBIENTE, DATA_VIGENCIA) VALUES (1, '2021.001', 1.01, 'H', SYSDATE - 1)"));
    // The payment as written while the technical note is not in force: bank, agency and IPEF. The
    // agency joins number and digit, 1234 and 5 giving 12345.
    const QStringList banco = {
        QStringLiteral("xnome_185=PAGADOR"),          QStringLiteral("CNPJ_187=11222333000144"),
        QStringLiteral("vContrato_189=3000.00"),      QStringLiteral("indPag_190=0"),
        QStringLiteral("codBanco_191=341"),           QStringLiteral("codAgencia_192=12345"),
        QStringLiteral("CNPJIPEF_193=44555666000177")};
    // With the note in force the PIX key takes the place of the bank, agency and IPEF lines; the
    // first four lines stay the same.
    const QStringList pix = {QStringLiteral("xnome_185=PAGADOR"), QStringLiteral("CNPJ_187=11222333000144"),
                             QStringLiteral("vContrato_189=3000.00"), QStringLiteral("indPag_190=0"),
                             QStringLiteral("PIX_215=pix@frete")};
    auto tela = Tela();
    TMontadorTX2MDFeNativo montador(*tela);
    // Builds again on each call, because the point is what the builder reads from the label at
    // that moment.
    const auto pagamento = [&] {
        return Grupo(Montar(montador, 9), QStringLiteral("incluirinfPag"), QStringLiteral("salvarinfPag"));
    };

    // An empty label counts as production; the same builder then follows the label as it changes.
    tela->lblAmbiente->setText(QString());
    // The note's only row is for homologation, so in production it has no start date and the bank
    // data is written.
    EXPECT_EQ(pagamento(), banco);
    tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    EXPECT_EQ(pagamento(), pix);
    EXPECT_TRUE(montador.notaTecnica2021001Vigente(9));
    tela->lblAmbiente->setText(QStringLiteral("Produção"));
    EXPECT_EQ(pagamento(), banco);
    EXPECT_FALSE(montador.notaTecnica2021001Vigente(9));

    // The window's own lookup of the note's start reads the same label.
    for (const QString& ambiente : {QStringLiteral("Homologação"), QStringLiteral("Produção")}) {
        tela->lblAmbiente->setText(ambiente);
        // Window and builder each have a lookup of this date; they must agree in both
        // environments, or the window would follow other rules than the text it sends.
        EXPECT_EQ(tela->dataVigenciaNotaTecnicaMDFe(QStringLiteral("2021.001"), 1.01, 9),
                  montador.gerador().dataVigenciaNotaTecnicaMDFe(QStringLiteral("2021.001"), 1.01, 9))
            << ambiente.toStdString();
    }

    // A note dated exactly 01/01/2021, or from tomorrow on, is not in force.
    tela->lblAmbiente->setText(QStringLiteral("Homologação"));
    // This date is already past, so a simple comparison with today would take the note as in
    // force. It stands for "no date" instead, and the payment goes back to the bank data.
    exec(QStringLiteral(
        "UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TO_DATE('01/01/2021', 'DD/MM/YYYY')"));
    EXPECT_FALSE(montador.notaTecnicaVigente(QStringLiteral("2021.001"), 1.01, 9));
    EXPECT_EQ(pagamento(), banco);
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = SYSDATE + 1"));
    EXPECT_FALSE(montador.notaTecnica2021001Vigente(9));
    // A manifest that does not exist: never in force.
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = SYSDATE - 1"));
    // Shows first that the note is in force for manifest 9, so that the false for 99 can only come
    // from the manifest not existing.
    EXPECT_TRUE(montador.notaTecnica2021001Vigente(9));
    EXPECT_FALSE(montador.notaTecnica2021001Vigente(99));
}

TEST_F(MDFeTX2NativoTest, ContratanteSoSemCIOT)
{
    // Both manifests get the same contractor and only 9 gets a CIOT below, so the CIOT is the one
    // thing that can explain the difference.
    for (int id : {8, 9}) {
        Manifesto(id);
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ_CONTRATANTE, "
                 "NOME_CONTRATANTE) VALUES (%1, %1, '11222333000144', 'CONTRATANTE')")
                 .arg(id));
    }
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_CIOT (ID_MDFE_CIOT, ID_MDFE, REGISTRO_CIOT, "
                        "CNPJ_RESPONSAVEL_CIOT) VALUES (1, 9, '1234', '11222333000144')"));
    auto tela = Tela();
    TMontadorTX2MDFeNativo montador(*tela);
    EXPECT_EQ(Grupo(Montar(montador, 8), QStringLiteral("INCLUIRINFCONTRATANTE"),
                    QStringLiteral("SALVARINFCONTRATANTE")),
              (QStringList{QStringLiteral("CNPJ_rodo_173=11222333000144"),
                           QStringLiteral("xNome_210=CONTRATANTE")}));
    const QStringList comCiot = Montar(montador, 9);
    // The CIOT is filled with zeros on the left up to twelve digits: 1234 becomes 000000001234.
    EXPECT_EQ(Grupo(comCiot, QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("SALVARINFCIOT")),
              (QStringList{QStringLiteral("CIOT_rodo_3=000000001234"),
                           QStringLiteral("CNPJ_rodo_161=11222333000144")}));
    // The contractor's row exists for manifest 9 too; the CIOT group is written in its place.
    EXPECT_FALSE(comCiot.contains(QStringLiteral("INCLUIRINFCONTRATANTE")));
}

TEST_F(MDFeTX2NativoTest, HashDoResponsavelTecnicoPeloCSRTDaEmpresa)
{
    Manifesto(9);
    exec(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET ENVIA_HASH_RESP_TECNICO = 1, "
                        "ID_CSRT_RESP_TECNICO = 1 WHERE CODIGO_EMPRESA = 1"));
    auto tela = Tela();
    TMontadorTX2MDFeNativo montador(*tela);
    // No CSRT set for the company: the build stops and nothing is stored.
    EXPECT_EQ(Recusa(montador, 9),
              QStringLiteral("Atenção! O envio do hash do responsável técnico está ativo, mas "
                             "o CSRT da empresa 1 não está configurado!"));
    EXPECT_EQ(TextoGuardado(9), QStringLiteral("nada"));

    // Set after the builder was created, so the CSRT must be read at each build and not kept from
    // the start.
    qputenv("KORDA_CSRT_EMPRESA_1", "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
    const QStringList tx2 = Montar(montador, 9);
    EXPECT_TRUE(tx2.contains(QStringLiteral("idCSRT_183=1")));
    // The hash is made from the CSRT together with the access key, so a change to ChaveManifesto
    // also changes the value expected here.
    EXPECT_TRUE(tx2.contains(QStringLiteral("hashCSRT_184=aWv6LeEM4X6u4+qBI2OYZ8grigw=")));
    EXPECT_EQ(TextoGuardado(9), tx2.join(QStringLiteral("\r\n")));
}

TEST_F(MDFeTX2NativoTest, SemChaveOuComGrupoFalhoNadaEGuardadoENovaTentativaRecomeca)
{
    Manifesto(8, QString());
    Manifesto(9);
    auto tela = Tela();
    TMontadorTX2MDFeNativo montador(*tela);
    // A text without the manifest's key is of no use to the authority, so the build stops with a
    // message and the row keeps no text.
    EXPECT_EQ(Recusa(montador, 8), QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    EXPECT_EQ(TextoGuardado(8), QStringLiteral("nada"));

    // The last group's query fails: every other group was written, yet nothing is stored.
    exec(QStringLiteral("DROP TABLE KORDA_FIS.MDFE_PAGAMENTO_PRAZO"));
    // The same object serves the failed build and the next one, so it still holds the partial
    // lines when the second build starts.
    TMDFe mdfe;
    mdfe.id_mdfe = 9;
    EXPECT_THROW(montador.montarTX2MDFe(mdfe, 5), std::exception);
    // Shows that the failure came late, with the road group already closed. The lines are left in
    // the object, but the row is written only after the last group.
    EXPECT_TRUE(mdfe.MDFe.contains(QStringLiteral("salvarRodo")));
    EXPECT_EQ(TextoGuardado(9), QStringLiteral("nada"));

    // With the table back the same builder starts a fresh text and stores it.
    exec(
        QStringLiteral("CREATE TABLE KORDA_FIS.MDFE_PAGAMENTO_PRAZO (ID_MDFE_PAGAMENTO_PRAZO NUMBER(10) NOT "
                       "NULL PRIMARY KEY, ID_MDFE_PAGAMENTO_FRETE NUMBER(10) NOT NULL, DATA_VENCIMENTO DATE, "
                       "VALOR_CONTRATO NUMBER(15,2))"));
    montador.montarTX2MDFe(mdfe, 6);
    // One opening line, and lot 6 in the second place, prove that the partial text of lot 5 was
    // dropped and not continued.
    EXPECT_EQ(mdfe.MDFe.count(QStringLiteral("incluirenviMDFe")), 1);
    EXPECT_EQ(mdfe.MDFe.value(1), QStringLiteral("idLote=6"));
    EXPECT_EQ(TextoGuardado(9), mdfe.MDFe.join(QStringLiteral("\r\n")));

    // Stored on its own, the text replaces the one before.
    mdfe.MDFe = QStringList{QStringLiteral("incluirenviMDFe"), QStringLiteral("idLote=7")};
    // Stores the lines as they stand, without building; the id still held in `mdfe` decides which
    // row is written.
    montador.gravarTX2MDFe(mdfe);
    EXPECT_EQ(TextoGuardado(9), QStringLiteral("incluirenviMDFe\r\nidLote=7"));
}

} // namespace
